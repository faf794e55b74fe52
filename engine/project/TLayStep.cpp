// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/project/TLayStep.h"

#include <utility>

namespace Zandrel {

TLayStep::TLayStep(TProject& project)
    : m_project(project)
    , m_first(project.GetArray().size())
    , m_firstDrag(project.GetArray().Source().drags.size())
    , m_continuation(project.GetContinuation())
{
    if (m_first > 0)
        m_turnedAngle = project.GetArray()[m_first - 1].GetAngle();
}

void TLayStep::Undo()
{
    m_project.DragUndone(*this);
    QRect changed = ChangedBounds();
    m_undoneGlyphs = m_project.TakePendingFrom(m_first, m_firstDrag);
    ExchangeState();
    changed |= ChangedBounds();
    ExchangeTiles(changed);
    m_project.GetPainting().Changed(changed);
}

void TLayStep::Redo()
{
    QRect changed = ChangedBounds();
    ExchangeState();
    m_project.AppendPending(std::exchange(m_undoneGlyphs, Stroke()));
    changed |= ChangedBounds();
    ExchangeTiles(changed);
    m_project.GetPainting().Changed(changed);
}

qint64 TLayStep::Bytes() const
{
    return TGlyphLayer::Bytes(m_tiles);
}

void TLayStep::ExchangeState()
{
    if (m_first > 0)
        m_turnedAngle = m_project.TurnPending(m_first - 1, m_turnedAngle);
    m_project.ExchangeContinuation(m_continuation);
}

void TLayStep::ExchangeTiles(const QRect& area)
{
    TPainting& painting = m_project.GetPainting();
    if (m_tilesKept)
        painting.PendingLayer().Exchange(m_tiles);
    else
        painting.RebuildPendingLayer(area);
}

void TLayStep::ForgetTiles()
{
    m_tiles.clear();
    m_tilesKept = false;
}

QRect TLayStep::ChangedBounds() const
{
    const Stroke& pending = m_project.GetArray();
    QRect bounds;
    for (std::size_t i = m_first >= 2 ? m_first - 2 : 0; i < pending.size(); ++i)
        bounds |= pending[i].GetBounds();
    return bounds;
}

} // namespace Zandrel
