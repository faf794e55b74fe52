/*
 * Takes the glyphs from m_first to the end of the pending stroke out of it, and puts them back.
 * The angle of the glyph before them and the continuation are swapped with the kept ones, so one
 * exchange serves both directions. The pixels come back by swapping tiles, or by rebuilding the
 * changed area once the tiles are forgotten.
 */
#include "engine/history/TLayStep.h"

#include <iterator>

namespace Zandrel {

TLayStep::TLayStep(TProject& project)
    : m_project(project)
    , m_first(project.m_array.size())
    , m_continuation(project.GetContinuation())
{
    if (m_first > 0)
        m_turnedAngle = project.m_array[m_first - 1].GetAngle();
}

void TLayStep::Undo()
{
    if (m_project.m_openDrag == this)
        m_project.m_openDrag = nullptr;
    Stroke& pending = m_project.m_array;
    QRect changed = ChangedBounds();
    const auto first = pending.begin() + static_cast<std::ptrdiff_t>(m_first);
    m_undoneGlyphs.assign(std::make_move_iterator(first), std::make_move_iterator(pending.end()));
    pending.erase(first, pending.end());
    ExchangeState();
    // Joined with the bounds from before, since the glyph turned back can cover other pixels than
    // it did.
    changed |= ChangedBounds();
    ExchangeTiles(changed);
    m_project.Changed(changed);
}

void TLayStep::Redo()
{
    QRect changed = ChangedBounds();
    ExchangeState();
    Stroke& pending = m_project.m_array;
    pending.insert(pending.end(), std::make_move_iterator(m_undoneGlyphs.begin()),
                   std::make_move_iterator(m_undoneGlyphs.end()));
    m_undoneGlyphs.clear();
    changed |= ChangedBounds();
    ExchangeTiles(changed);
    m_project.Changed(changed);
}

qint64 TLayStep::Bytes() const
{
    return TGlyphLayer::Bytes(m_tiles);
}

void TLayStep::ExchangeState()
{
    if (m_first > 0) {
        TSymbol& turned = m_project.m_array[m_first - 1];
        const float angle = turned.GetAngle();
        turned.SetAngle(m_turnedAngle);
        m_turnedAngle = angle;
    }
    m_project.ExchangeContinuation(m_continuation);
}

void TLayStep::ExchangeTiles(const QRect& area)
{
    if (m_tilesKept)
        m_project.m_pendingLayer.Exchange(m_tiles);
    else
        m_project.RebuildPendingLayer(area);
}

void TLayStep::ForgetTiles()
{
    m_tiles.clear();
    m_tilesKept = false;
}

QRect TLayStep::ChangedBounds() const
{
    const Stroke& pending = m_project.m_array;
    QRect bounds;
    // With m_first at 5 this starts at glyph 3, so the glyph whose angle is swapped, 4, is counted
    // too.
    for (std::size_t i = m_first >= 2 ? m_first - 2 : 0; i < pending.size(); ++i)
        bounds |= pending[i].GetBounds();
    return bounds;
}

} // namespace Zandrel
