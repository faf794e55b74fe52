// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/history/TStep.h"
#include "engine/paint/TGlyphLayer.h"
#include "engine/project/TProject.h"

namespace Zandrel {

// Cancel Text: the pending stroke was thrown away; the step keeps it.
class TCancelStep : public TStep {
public:
    explicit TCancelStep(TProject& project) : m_project(project) {}

    void Do() { Exchange(); }
    void Undo() override { Exchange(); }
    void Redo() override { Exchange(); }
    qint64 Bytes() const override { return m_pendingLayer.Bytes(); }
    void ForgetTiles() override;

private:
    void Exchange();

    TProject& m_project;
    Stroke m_glyphs;
    TGlyphLayer m_pendingLayer;
};

} // namespace Zandrel
