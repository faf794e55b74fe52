// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/document/TDocumentChange.h"
#include "engine/document/TSymbol.h"

#include <QImage>

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace Zandrel {

// What a picture is made of: its layers, bottom first, each with its pixels and
// its finished strokes in drawing order, and the stroke being drawn. There is one
// layer for now, the canvas. Every change goes through the functions below, which tell the
// listener what changed before and after, and hand what it kept to the caller: the
// step of the history that made the change holds it. A change moves its part to the
// revision the caller gives, so that undoing gives back the revision it came from.
class TDocument {
public:
    // The glyphs of strokes, the points of their pens' traces and the pointer's events kept to lay them again.
    struct Count {
        std::int64_t glyphs = 0;
        std::int64_t tracePoints = 0;
        std::int64_t events = 0;
        static Count Of(const Stroke& stroke);
        Count& operator+=(const Count& other);
        Count& operator-=(const Count& other);
    };
    // What is noted of each finished stroke, so that a change to many strokes costs
    // a note each: the revision of the strokes before it was added, its bounds, its counts.
    struct Placed {
        TRevision under = 0;
        QRect bounds;
        Count count;
        static Placed Of(const Stroke& stroke, TRevision under);
    };
    struct Layer {
        QImage pixels;
        std::vector<Stroke> strokes;
        std::vector<Placed> placed;
        TRevision revision = 0;
    };
    using KeptList = std::vector<TKeptHandle>;

    explicit TDocument(QImage pixels);
    // The memory what the listeners kept for a step takes.
    static qint64 Bytes(const KeptList& kept);

    void SetListener(TDocumentListener* listener) { m_listener = listener; }
    const std::vector<Layer>& Layers() const { return m_layers; }
    // The canvas, and the stroke being drawn, which goes into it.
    const QImage& Pixels() const { return Canvas().pixels; }
    const Stroke& Pending() const { return m_pending; }
    const std::vector<Stroke>& Finished() const { return Canvas().strokes; }
    // The revision of the finished strokes before the last one was added, which
    // removing it gives back: nothing below it has changed while it is the last. A
    // change to a stroke under others gives those above it revisions never seen.
    TRevision UnderLastFinished() const { return Canvas().placed.back().under; }
    TRevision Revision(TDocumentPart part) const;
    TRevision NewRevision() { return ++m_lastRevision; }
    Count PendingCount() const { return m_pendingCount; }
    Count FinishedCount() const { return m_finishedCount; }

    // Takes the strokes of a project as a file kept them, on a document no step has changed.
    void Restore(Stroke pending, std::vector<Stroke> finished);

    // The pixels, changed in the area by |change|, which is given them.
    template <typename Change>
    void ChangePixels(const QRect& area, Change&& change)
    {
        Begin(TDocumentPart::Pixels);
        change(Canvas().pixels);
        KeptList none;
        End({0, TDocumentPart::Pixels, TDocumentChange::Kind::Replaced, area, 0, 0}, none);
    }

    // The stroke being drawn: a glyph laid at its end; the glyph at the index, which
    // laying may still re-aim, turned (giving the angle it had); the glyphs from the
    // index on and the drags from the drag's index on taken off, and put back.
    void AppendPending(TSymbol glyph, TRevision to, KeptList& kept);
    float TurnPending(std::size_t index, float angle);
    Stroke TakePendingFrom(std::size_t first, std::size_t firstDrag, TRevision to, KeptList& kept);
    void AppendPendingGlyphs(Stroke glyphs, TRevision to, KeptList& kept);
    // Puts the glyphs in place of the pending stroke, and the pending stroke in their place.
    void ExchangePending(Stroke& glyphs, TRevision to, KeptList& kept);
    // What the pending stroke keeps to be laid again, which no pixel depends on.
    void SetPendingSource(TStrokeSource source, std::uint64_t id);
    void ForgetPendingSource();
    void AddPendingDrag(TStrokeDrag drag);
    // The pen's way after the last glyph, which stays with it.
    void AddToLastTrace(const TPenTrace& trace);
    void AddPendingTracePoints(std::int64_t points) { m_pendingCount.tracePoints += points; }

    // The pending stroke becomes the last finished one; and back.
    void FinishPending(TRevision pendingTo, TRevision finishedTo, KeptList& kept);
    void UnfinishLast(TRevision pendingTo, TRevision finishedTo, KeptList& kept);
    // Takes the last finished stroke away, with the revision under it; and gives it back.
    std::pair<Stroke, TRevision> TakeLastFinished(TRevision to, KeptList& kept);
    void PutBackFinished(Stroke glyphs, TRevision under, TRevision to, KeptList& kept);
    // Puts the strokes in place of the finished ones, and those in their place.
    void ExchangeFinished(std::vector<Stroke>& strokes, std::vector<Placed>& placed, TRevision to,
                          KeptList& kept);

private:
    Layer& Canvas() { return m_layers.front(); }
    const Layer& Canvas() const { return m_layers.front(); }
    void Begin(TDocumentPart part);
    void End(TDocumentChange change, KeptList& kept);
    void Recount();

    TDocumentListener* m_listener = nullptr;
    std::vector<Layer> m_layers;
    Stroke m_pending;
    Count m_pendingCount;
    // Kept as the strokes change, so that laying asks them at no cost.
    Count m_finishedCount;
    TRevision m_lastRevision = 0;
    TRevision m_pendingRevision = 0;
};

} // namespace Zandrel
