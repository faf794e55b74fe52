// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/document/TDocument.h"

#include <algorithm>
#include <iterator>

namespace Zandrel {

namespace {

// Adds what a listener handed back for a change, skipping a null handle and one already in the
// list, so that Bytes counts a shared handle once.
void Keep(TDocument::KeptList& kept, TKeptHandle handle)
{
    if (!handle || std::find(kept.begin(), kept.end(), handle) != kept.end())
        return;
    // What a listener let go keeps nothing: a step undone and redone many times keeps no more.
    std::erase_if(kept, [](const TKeptHandle& held) { return held->Bytes() == 0; });
    kept.push_back(std::move(handle));
}

} // namespace

// Sums what the handles hold now, which may shrink once a listener lets go, so the result is not
// one to store. The handles must not be null; Keep adds none that are.
qint64 TDocument::Bytes(const KeptList& kept)
{
    qint64 bytes = 0;
    for (const TKeptHandle& handle : kept)
        bytes += handle->Bytes();
    return bytes;
}

TDocument::Count TDocument::Count::Of(const Stroke& stroke)
{
    // The trace points start at 0 and are summed glyph by glyph below, so the cost grows with the
    // stroke. The edits therefore adjust stored counts where they can.
    Count count{std::int64_t(stroke.size()), 0, stroke.Source().EventCount()};
    for (const TSymbol& glyph : stroke)
        count.tracePoints += std::int64_t(glyph.GetTrace().size());
    return count;
}

TDocument::Count& TDocument::Count::operator+=(const Count& other)
{
    glyphs += other.glyphs;
    tracePoints += other.tracePoints;
    events += other.events;
    return *this;
}

TDocument::Count& TDocument::Count::operator-=(const Count& other)
{
    glyphs -= other.glyphs;
    tracePoints -= other.tracePoints;
    events -= other.events;
    return *this;
}

TDocument::Placed TDocument::Placed::Of(const Stroke& stroke, TRevision under)
{
    // Keeps the finished part's revision from before the stroke, with its bounds and count, so
    // that taking the stroke away again needs no walk over its glyphs.
    return Placed{under, BoundsOf(stroke), Count::Of(stroke)};
}

TDocument::TDocument(QImage pixels)
{
    // The document starts with one layer, the layer 0 that the changes below name, without strokes
    // and at revision 0.
    m_layers.push_back(Layer{std::move(pixels), {}, {}, 0});
}

TRevision TDocument::Revision(TDocumentPart part) const
{
    switch (part) {
    case TDocumentPart::Pending:
        return m_pendingRevision;
    case TDocumentPart::Finished:
        return Canvas().revision;
    case TDocumentPart::Pixels:
        break;
    }
    // Pixels have no revision of their own; End leaves the revisions alone for them too.
    return 0;
}

// Replaces all strokes without Begin or End, so the listener is not told. The placed records must
// be complete before Recount, which sums them.
void TDocument::Restore(Stroke pending, std::vector<Stroke> finished)
{
    Layer& canvas = Canvas();
    m_pending = std::move(pending);
    canvas.strokes = std::move(finished);
    // Whatever was under each stroke of a file is a state no one has seen.
    canvas.placed.clear();
    for (const Stroke& stroke : canvas.strokes)
        canvas.placed.push_back(Placed::Of(stroke, NewRevision()));
    m_pendingRevision = NewRevision();
    canvas.revision = NewRevision();
    Recount();
}

void TDocument::Recount()
{
    m_pendingCount = Count::Of(m_pending);
    m_finishedCount = Count();
    for (const Placed& placed : Canvas().placed)
        m_finishedCount += placed.count;
}

// Must run before the part is touched, so that the listener can still see the old state; End
// closes the change.
void TDocument::Begin(TDocumentPart part)
{
    if (m_listener)
        m_listener->Changing(part);
}

void TDocument::End(TDocumentChange change, KeptList& kept)
{
    TRevision& revision = change.part == TDocumentPart::Pending ? m_pendingRevision : m_layers[change.layer].revision;
    if (change.part != TDocumentPart::Pixels) {
        // The callers pass 0 as the earlier revision; the real one is filled in here, before the
        // new one overwrites it.
        change.from = revision;
        revision = change.to;
    }
    // The listener is called once the revision is current, and what it returns joins the caller's
    // list.
    if (m_listener)
        Keep(kept, m_listener->Changed(change));
}

void TDocument::AppendPending(TSymbol glyph, TRevision to, KeptList& kept)
{
    Begin(TDocumentPart::Pending);
    // The count and the bounds are read before the glyph is moved into the stroke.
    m_pendingCount += Count{1, std::int64_t(glyph.GetTrace().size()), 0};
    const QRect area = glyph.GetBounds();
    m_pending.push_back(std::move(glyph));
    End({0, TDocumentPart::Pending, TDocumentChange::Kind::Grown, area, 0, to}, kept);
}

// Returns the earlier angle, so a second call with it turns the glyph back. The index must be that
// of a pending glyph.
float TDocument::TurnPending(std::size_t index, float angle)
{
    Begin(TDocumentPart::Pending);
    TSymbol& glyph = m_pending[index];
    QRect area = glyph.GetBounds();
    const float was = glyph.GetAngle();
    glyph.SetAngle(angle);
    // Covers the glyph both as it was and as it is, so that its old pixels are redrawn too.
    area |= glyph.GetBounds();
    KeptList none;
    // Passing the current revision leaves it unchanged: a turn does not count as a new state. What
    // the listener hands back is dropped with the local list.
    End({0, TDocumentPart::Pending, TDocumentChange::Kind::Turned, area, 0, m_pendingRevision}, none);
    return was;
}

// Cuts the pending stroke in two and returns its tail: the glyphs from first on and the drags from
// firstDrag on. The first index may equal the number of glyphs, which takes none, but not exceed
// it.
Stroke TDocument::TakePendingFrom(std::size_t first, std::size_t firstDrag, TRevision to, KeptList& kept)
{
    Begin(TDocumentPart::Pending);
    const auto from = m_pending.begin() + static_cast<std::ptrdiff_t>(first);
    Stroke taken(std::make_move_iterator(from), std::make_move_iterator(m_pending.end()));
    m_pending.erase(from, m_pending.end());
    // With 5 drags and firstDrag 2, drags 2 to 4 go with the taken glyphs and 0 and 1 stay.
    if (m_pending.Source().drags.size() > firstDrag) {
        std::vector<TStrokeDrag>& drags = m_pending.OwnSource().drags;
        taken.OwnSource().drags.assign(std::make_move_iterator(drags.begin() + std::ptrdiff_t(firstDrag)),
                                       std::make_move_iterator(drags.end()));
        drags.erase(drags.begin() + std::ptrdiff_t(firstDrag), drags.end());
    }
    // Counted after the drags have moved over, so that their events leave the pending count as
    // well.
    const Count count = Count::Of(taken);
    m_pendingCount -= count;
    // The glyphs left that laying may re-aim are no longer drawn for good either.
    QRect area = BoundsOf(taken);
    // Adds the last two glyphs left: with first at 10 these are 8 and 9, with first at 1 just
    // glyph 0.
    for (std::size_t i = first >= 2 ? first - 2 : 0; i < m_pending.size(); ++i)
        area |= m_pending[i].GetBounds();
    End({0, TDocumentPart::Pending, TDocumentChange::Kind::Replaced, area, 0, to}, kept);
    return taken;
}

// The reverse of TakePendingFrom: puts glyphs and their drags back at the end of the pending
// stroke.
void TDocument::AppendPendingGlyphs(Stroke glyphs, TRevision to, KeptList& kept)
{
    Begin(TDocumentPart::Pending);
    m_pendingCount += Count::Of(glyphs);
    // The glyphs before them that laying could re-aim are drawn for good now.
    QRect area = BoundsOf(glyphs);
    // Runs before the insertion, while the size still tells where the old glyphs end: of 10, it
    // adds 8 and 9.
    for (std::size_t i = m_pending.size() >= 2 ? m_pending.size() - 2 : 0; i < m_pending.size(); ++i)
        area |= m_pending[i].GetBounds();
    m_pending.insert(m_pending.end(), std::make_move_iterator(glyphs.begin()), std::make_move_iterator(glyphs.end()));
    if (!glyphs.Source().drags.empty() && m_pending.Source().known) {
        std::vector<TStrokeDrag>& drags = glyphs.OwnSource().drags;
        std::vector<TStrokeDrag>& into = m_pending.OwnSource().drags;
        into.insert(into.end(), std::make_move_iterator(drags.begin()), std::make_move_iterator(drags.end()));
    }
    End({0, TDocumentPart::Pending, TDocumentChange::Kind::Grown, area, 0, to}, kept);
}

// Swaps the pending stroke with the caller's, so a second call with the same stroke brings the
// first one back. The area joins both, since one disappears and the other appears.
void TDocument::ExchangePending(Stroke& glyphs, TRevision to, KeptList& kept)
{
    Begin(TDocumentPart::Pending);
    const QRect area = BoundsOf(m_pending) | BoundsOf(glyphs);
    std::swap(m_pending, glyphs);
    m_pendingCount = Count::Of(m_pending);
    End({0, TDocumentPart::Pending, TDocumentChange::Kind::Replaced, area, 0, to}, kept);
}

void TDocument::SetPendingSource(TStrokeSource source, std::uint64_t id)
{
    m_pending.SetSource(std::move(source));
    m_pending.SetId(id);
}

void TDocument::ForgetPendingSource()
{
    m_pendingCount.events = 0;
    // The seed is read from the old source before it is replaced, and is all that is carried over.
    m_pending.SetSource(TStrokeSource{m_pending.Source().seed, {}, false});
}

void TDocument::AddPendingDrag(TStrokeDrag drag)
{
    // The events are counted before the move, which would leave the drag empty.
    m_pendingCount.events += std::int64_t(drag.events.size());
    m_pending.OwnSource().drags.push_back(std::move(drag));
}

// Needs at least one pending glyph. The points are appended to a copy that then replaces the
// trace, and just the added ones are counted.
void TDocument::AddToLastTrace(const TPenTrace& trace)
{
    TPenTrace joined = m_pending.back().GetTrace();
    joined.insert(joined.end(), trace.begin(), trace.end());
    m_pending.back().SetTrace(std::move(joined));
    m_pendingCount.tracePoints += std::int64_t(trace.size());
}

void TDocument::FinishPending(TRevision pendingTo, TRevision finishedTo, KeptList& kept)
{
    // Both parts are announced before either changes, and both are ended after the stroke has
    // moved, so the listener does not meet it halfway.
    Begin(TDocumentPart::Pending);
    Begin(TDocumentPart::Finished);
    const QRect area = BoundsOf(m_pending);
    Layer& canvas = Canvas();
    // Records the revision before End replaces it below: that is the state under this stroke.
    canvas.placed.push_back(Placed{canvas.revision, area, m_pendingCount});
    canvas.strokes.push_back(std::exchange(m_pending, Stroke()));
    // Moves the count along with the stroke: 40 pending and 100 finished glyphs become 0 and 140.
    m_finishedCount += std::exchange(m_pendingCount, Count());
    End({0, TDocumentPart::Pending, TDocumentChange::Kind::Replaced, area, 0, pendingTo}, kept);
    End({0, TDocumentPart::Finished, TDocumentChange::Kind::Grown, area, 0, finishedTo}, kept);
}

// Reverses FinishPending. There must be a finished stroke, and it overwrites whatever is pending,
// count included.
void TDocument::UnfinishLast(TRevision pendingTo, TRevision finishedTo, KeptList& kept)
{
    Begin(TDocumentPart::Finished);
    Begin(TDocumentPart::Pending);
    Layer& canvas = Canvas();
    // A copy, because the record is popped below while its bounds and count are still needed.
    const Placed last = canvas.placed.back();
    m_pending = std::move(canvas.strokes.back());
    canvas.strokes.pop_back();
    canvas.placed.pop_back();
    m_pendingCount = last.count;
    m_finishedCount -= last.count;
    End({0, TDocumentPart::Finished, TDocumentChange::Kind::Replaced, last.bounds, 0, finishedTo}, kept);
    End({0, TDocumentPart::Pending, TDocumentChange::Kind::Grown, last.bounds, 0, pendingTo}, kept);
}

// Returns the last finished stroke with the revision that lay under it, which PutBackFinished
// takes back. There must be such a stroke.
std::pair<Stroke, TRevision> TDocument::TakeLastFinished(TRevision to, KeptList& kept)
{
    Begin(TDocumentPart::Finished);
    Layer& canvas = Canvas();
    const Placed last = canvas.placed.back();
    std::pair<Stroke, TRevision> taken(std::move(canvas.strokes.back()), last.under);
    // Strokes and records are popped together, as the two lists match index by index.
    canvas.strokes.pop_back();
    canvas.placed.pop_back();
    m_finishedCount -= last.count;
    End({0, TDocumentPart::Finished, TDocumentChange::Kind::Replaced, last.bounds, 0, to}, kept);
    return taken;
}

void TDocument::PutBackFinished(Stroke glyphs, TRevision under, TRevision to, KeptList& kept)
{
    Begin(TDocumentPart::Finished);
    // Bounds and count are measured before the glyphs are moved away.
    const Placed placed = Placed::Of(glyphs, under);
    m_finishedCount += placed.count;
    Canvas().strokes.push_back(std::move(glyphs));
    Canvas().placed.push_back(placed);
    End({0, TDocumentPart::Finished, TDocumentChange::Kind::Grown, placed.bounds, 0, to}, kept);
}

// Swaps all finished strokes with the caller's, so calling again with the same lists undoes it.
// The two lists passed must match index by index.
void TDocument::ExchangeFinished(std::vector<Stroke>& strokes, std::vector<Placed>& placed, TRevision to,
                                 KeptList& kept)
{
    Begin(TDocumentPart::Finished);
    Layer& canvas = Canvas();
    QRect area;
    // Joins the bounds of the strokes that go and of those that come; an empty list adds nothing.
    for (const std::vector<Placed>* list : {&canvas.placed, &placed})
        for (const Placed& stroke : *list)
            area |= stroke.bounds;
    std::swap(canvas.strokes, strokes);
    std::swap(canvas.placed, placed);
    // The total is summed anew from the records swapped in, without visiting a glyph.
    m_finishedCount = Count();
    for (const Placed& stroke : canvas.placed)
        m_finishedCount += stroke.count;
    End({0, TDocumentPart::Finished, TDocumentChange::Kind::Replaced, area, 0, to}, kept);
}

} // namespace Zandrel
