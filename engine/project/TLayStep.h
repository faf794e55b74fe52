// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/history/TStep.h"
#include "engine/paint/TGlyphLayer.h"
#include "engine/project/TProject.h"

#include <cstddef>

namespace Zandrel {

// The glyphs that one press-drag-release laid on the pending stroke. It is
// recorded when the drag lays its first glyph and grows until the drag ends.
class TLayStep : public TStep {
public:
    // Notes what the drag will change, before it lays anything.
    explicit TLayStep(TProject& project);

    // Where the pending layer notes its tiles as they were before the drag drew into them.
    TGlyphLayer::Tiles* PendingTilesBefore() { return m_tilesKept ? &m_tiles : nullptr; }
    void Undo() override;
    void Redo() override;
    qint64 Bytes() const override;
    void ForgetTiles() override;

private:
    void ExchangeState();
    // Puts back the pending layer's other tiles, or draws the area again when they were let go.
    void ExchangeTiles(const QRect& area);
    // The glyphs whose pixels the step changes: its own, the one it re-aimed and the one it settled.
    QRect ChangedBounds() const;

    TProject& m_project;
    std::size_t m_first;
    // Where the drag's source goes among the pending stroke's drags.
    std::size_t m_firstDrag;
    // The angle of the glyph before the drag's first, which laying that glyph re-aimed.
    float m_turnedAngle = 0.0f;
    TProject::Continuation m_continuation;
    TGlyphLayer::Tiles m_tiles;
    bool m_tilesKept = true;
    Stroke m_undoneGlyphs;
};

} // namespace Zandrel
