// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/history/TStep.h"
#include "engine/paint/TGlyphLayer.h"
#include "engine/project/TProject.h"

namespace Zandrel {

// Remove Last Finished Text: the step keeps the stroke and the finished layer's tiles that it was drawn in.
class TRemoveStep : public TStep {
public:
    explicit TRemoveStep(TProject& project) : m_project(project) {}

    // Takes the last finished stroke away. The tiles as they were before it was
    // drawn are put back when they are still known; otherwise the tiles it touched
    // are drawn again from the strokes below it.
    void Do();
    void Undo() override;
    void Redo() override;
    qint64 Bytes() const override { return TGlyphLayer::Bytes(m_tiles); }
    void ForgetTiles() override;

private:
    void TakeStroke();

    TProject& m_project;
    Stroke m_glyphs;
    TProject::TilesUnder m_under;
    TGlyphLayer::Tiles m_tiles;
    bool m_tilesKept = true;
};

} // namespace Zandrel
