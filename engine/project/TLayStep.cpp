// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/project/TLayStep.h"

#include <utility>

namespace Zandrel {

// Must run before the drag's first glyph is appended: with 5 glyphs pending, m_first is 5, the
// index that glyph will get, and glyph 4 is the one whose angle is noted.
TLayStep::TLayStep(TProject& project)
    : m_project(project)
    , m_document(project.GetDocument())
    , m_first(project.GetArray().size())
    , m_firstDrag(project.GetArray().Source().drags.size())
    , m_before(m_document.Revision(TDocumentPart::Pending))
    , m_after(m_document.NewRevision())
    , m_continuation(project.GetContinuation())
{
    if (m_first > 0)
        m_turnedAngle = project.GetArray()[m_first - 1].GetAngle();
}

void TLayStep::Append(TSymbol glyph)
{
    m_document.AppendPending(std::move(glyph), m_after, m_kept);
}

void TLayStep::Undo()
{
    m_project.DragUndone(*this);
    // The drag's glyphs come off before the state is exchanged; Redo takes the same steps in
    // reverse order.
    m_undoneGlyphs = m_document.TakePendingFrom(m_first, m_firstDrag, m_before, m_kept);
    ExchangeState();
}

void TLayStep::Redo()
{
    ExchangeState();
    // The exchange leaves m_undoneGlyphs definitely empty, so the step does not hold the glyphs
    // while the document has them.
    m_document.AppendPendingGlyphs(std::exchange(m_undoneGlyphs, Stroke()), m_after, m_kept);
}

qint64 TLayStep::Bytes() const
{
    return TDocument::Bytes(m_kept);
}

void TLayStep::ExchangeState()
{
    // The angle handed back is kept for the next call, so one method serves both undo and redo. A
    // drag that began on an empty stroke has no earlier glyph to turn.
    if (m_first > 0)
        m_turnedAngle = m_document.TurnPending(m_first - 1, m_turnedAngle);
    m_project.ExchangeContinuation(m_continuation);
}

} // namespace Zandrel
