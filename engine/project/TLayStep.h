// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/document/TDocument.h"
#include "engine/history/TStep.h"
#include "engine/project/TProject.h"

#include <cstddef>

namespace Zandrel {

// The glyphs that one press-drag-release laid on the pending stroke. It is
// recorded when the drag lays its first glyph and grows until the drag ends.
class TLayStep : public TStep {
public:
    // Notes what the drag will change, before it lays anything.
    explicit TLayStep(TProject& project);

    // A glyph the drag laid.
    void Append(TSymbol glyph);
    void Undo() override;
    void Redo() override;
    qint64 Bytes() const override;

private:
    void ExchangeState();

    TProject& m_project;
    TDocument& m_document;
    std::size_t m_first;
    // Where the drag's source goes among the pending stroke's drags.
    std::size_t m_firstDrag;
    TRevision m_before;
    TRevision m_after;
    // The angle of the glyph before the drag's first, which laying that glyph re-aimed.
    float m_turnedAngle = 0.0f;
    TProject::Continuation m_continuation;
    Stroke m_undoneGlyphs;
    TDocument::KeptList m_kept;
};

} // namespace Zandrel
