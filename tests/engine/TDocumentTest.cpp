// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/document/TDocument.h"

#include <QImage>

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <vector>

namespace Zandrel {
namespace {

struct Kept : TKept {
    explicit Kept(qint64 size) : size(size) {}
    qint64 Bytes() const override { return size; }
    qint64 size;
};

// Hears the document as a cache would: what the document held when told of a
// change to come, and each change as told after.
class Recorder : public TDocumentListener {
public:
    explicit Recorder(const TDocument& document) : m_document(document) {}

    struct Heard {
        TDocumentPart part;
        std::size_t pendingBefore;
        std::size_t finishedBefore;
    };
    void Changing(TDocumentPart part) override
    {
        heard.push_back({part, m_document.Pending().size(), m_document.Finished().size()});
    }
    TKeptHandle Changed(const TDocumentChange& change) override
    {
        changes.push_back(change);
        return keep ? std::make_shared<Kept>(keptBytes) : nullptr;
    }

    std::vector<Heard> heard;
    std::vector<TDocumentChange> changes;
    bool keep = false;
    qint64 keptBytes = 1;

private:
    const TDocument& m_document;
};

TSymbol Glyph(int x)
{
    return TSymbol(QStringLiteral("W"), x, 50, 0.0f, QBrush(Qt::black), Font(QStringLiteral("DejaVu Sans"), 20.0f));
}

using Kind = TDocumentChange::Kind;

// Each change is told before it is made, while the document still holds what it
// held, and after, with the part, what kind of change, where, and the revisions
// the part went between; undoing with the revision a step came from gives it back.
TEST(DocumentChanges, EachIsToldBeforeAndAfterWithWhereAndBetweenWhichRevisions)
{
    TDocument document(QImage(200, 100, QImage::Format_ARGB32_Premultiplied));
    Recorder recorder(document);
    document.SetListener(&recorder);
    TDocument::KeptList kept;

    const TRevision pending0 = document.Revision(TDocumentPart::Pending);
    const TRevision drawn = document.NewRevision();
    document.AppendPending(Glyph(10), drawn, kept);
    document.AppendPending(Glyph(40), drawn, kept);
    document.AppendPending(Glyph(70), drawn, kept);
    ASSERT_EQ(recorder.changes.size(), 3u);
    EXPECT_EQ(recorder.heard[0].pendingBefore, 0u);
    EXPECT_EQ(recorder.heard[2].pendingBefore, 2u);
    EXPECT_EQ(recorder.changes[0].from, pending0);
    EXPECT_EQ(recorder.changes[1].from, drawn) << "a drag grows within the revision it moved to";
    for (const TDocumentChange& change : recorder.changes) {
        EXPECT_EQ(change.part, TDocumentPart::Pending);
        EXPECT_EQ(change.kind, Kind::Grown);
        EXPECT_EQ(change.to, drawn);
    }
    EXPECT_EQ(recorder.changes[2].area, Glyph(70).GetBounds());

    // A turn changes only a glyph laying may still re-aim, within the revision.
    EXPECT_EQ(document.TurnPending(2, 0.5f), 0.0f);
    EXPECT_EQ(recorder.changes.back().kind, Kind::Turned);
    EXPECT_EQ(recorder.changes.back().from, drawn);
    EXPECT_EQ(recorder.changes.back().to, drawn);

    // Taking the drag's last two glyphs off also tells where the glyphs left, which may turn again, are.
    const Stroke taken = document.TakePendingFrom(1, 0, pending0, kept);
    EXPECT_EQ(taken.size(), 2u);
    EXPECT_EQ(document.Revision(TDocumentPart::Pending), pending0);
    EXPECT_EQ(recorder.changes.back().kind, Kind::Replaced);
    EXPECT_TRUE(recorder.changes.back().area.contains(BoundsOf(taken)));
    EXPECT_TRUE(recorder.changes.back().area.contains(Glyph(10).GetBounds()));
    document.AppendPendingGlyphs(taken, drawn, kept);
    EXPECT_EQ(recorder.changes.back().kind, Kind::Grown);
    EXPECT_EQ(document.Pending().size(), 3u);

    // Finishing changes both parts, told before either changes.
    const std::size_t heardBefore = recorder.heard.size();
    const TRevision finished0 = document.Revision(TDocumentPart::Finished);
    const TRevision pending1 = document.NewRevision();
    const TRevision finished1 = document.NewRevision();
    document.FinishPending(pending1, finished1, kept);
    ASSERT_EQ(recorder.heard.size(), heardBefore + 2);
    for (std::size_t i = heardBefore; i < recorder.heard.size(); ++i) {
        EXPECT_EQ(recorder.heard[i].pendingBefore, 3u);
        EXPECT_EQ(recorder.heard[i].finishedBefore, 0u);
    }
    const TDocumentChange& emptied = recorder.changes[recorder.changes.size() - 2];
    const TDocumentChange& added = recorder.changes.back();
    EXPECT_EQ(emptied.part, TDocumentPart::Pending);
    EXPECT_EQ(emptied.kind, Kind::Replaced);
    EXPECT_EQ(added.part, TDocumentPart::Finished);
    EXPECT_EQ(added.kind, Kind::Grown);
    EXPECT_EQ(added.from, finished0);
    EXPECT_EQ(added.to, finished1);
    EXPECT_EQ(emptied.area, BoundsOf(document.Finished().back()));

    // Removing the last stroke gives the finished strokes back the revision under it.
    EXPECT_EQ(document.UnderLastFinished(), finished0);
    auto [stroke, under] = document.TakeLastFinished(document.UnderLastFinished(), kept);
    EXPECT_EQ(document.Revision(TDocumentPart::Finished), finished0);
    EXPECT_EQ(stroke.size(), 3u);
    document.PutBackFinished(stroke, under, finished1, kept);
    EXPECT_EQ(document.Revision(TDocumentPart::Finished), finished1);
    EXPECT_EQ(document.UnderLastFinished(), finished0);

    // Unfinishing is finishing backwards.
    document.UnfinishLast(pending0, finished0, kept);
    EXPECT_EQ(recorder.changes[recorder.changes.size() - 2].part, TDocumentPart::Finished);
    EXPECT_EQ(recorder.changes.back().part, TDocumentPart::Pending);
    EXPECT_EQ(recorder.changes.back().kind, Kind::Grown);
    EXPECT_EQ(document.Pending().size(), 3u);
    EXPECT_TRUE(document.Finished().empty());

    // The pixels, changed where the caller says.
    document.ChangePixels(QRect(5, 6, 7, 8), [](QImage& pixels) { pixels.fill(Qt::red); });
    EXPECT_EQ(recorder.heard.back().part, TDocumentPart::Pixels);
    EXPECT_EQ(recorder.changes.back().part, TDocumentPart::Pixels);
    EXPECT_EQ(recorder.changes.back().area, QRect(5, 6, 7, 8));
    EXPECT_EQ(document.Pixels().pixel(0, 0), qRgb(255, 0, 0));
    EXPECT_EQ(recorder.heard.size(), recorder.changes.size());
}

TEST(DocumentChanges, TheCountsFollowEveryChange)
{
    TDocument document(QImage(10, 10, QImage::Format_ARGB32_Premultiplied));
    TDocument::KeptList kept;
    const TRevision drawn = document.NewRevision();
    for (int i = 0; i < 5; ++i)
        document.AppendPending(Glyph(10 * i), drawn, kept);
    document.AddToLastTrace(TPenTrace(4));
    EXPECT_EQ(document.PendingCount().glyphs, 5);
    EXPECT_EQ(document.PendingCount().tracePoints, 4);
    document.FinishPending(document.NewRevision(), document.NewRevision(), kept);
    EXPECT_EQ(document.PendingCount().glyphs, 0);
    EXPECT_EQ(document.FinishedCount().glyphs, 5);
    EXPECT_EQ(document.FinishedCount().tracePoints, 4);
    std::vector<Stroke> none;
    std::vector<TDocument::Placed> placed;
    document.ExchangeFinished(none, placed, document.NewRevision(), kept);
    EXPECT_EQ(document.FinishedCount().glyphs, 0);
    EXPECT_EQ(document.FinishedCount().tracePoints, 0);
    document.ExchangeFinished(none, placed, document.NewRevision(), kept);
    EXPECT_EQ(document.FinishedCount().glyphs, 5);
}

// What a listener keeps is handed to the step that made the change, once each; what
// it let go (nothing left in it) is dropped, so undoing and redoing often keeps no more.
TEST(DocumentChanges, WhatTheListenerKeepsIsHeldOnceAndLetGoWhenEmpty)
{
    TDocument document(QImage(10, 10, QImage::Format_ARGB32_Premultiplied));
    Recorder recorder(document);
    document.SetListener(&recorder);
    recorder.keep = true;
    recorder.keptBytes = 100;
    TDocument::KeptList kept;
    const TRevision drawn = document.NewRevision();
    document.AppendPending(Glyph(10), drawn, kept);
    document.AppendPending(Glyph(20), drawn, kept);
    EXPECT_EQ(kept.size(), 2u);
    EXPECT_EQ(TDocument::Bytes(kept), 200);
    std::static_pointer_cast<Kept>(kept[0])->size = 0;
    std::static_pointer_cast<Kept>(kept[1])->size = 0;
    document.AppendPending(Glyph(30), drawn, kept);
    EXPECT_EQ(kept.size(), 1u);
    EXPECT_EQ(TDocument::Bytes(kept), 100);
}

// A project's strokes, restored from a file, lie over states no one has seen: removing
// one gives a revision never given before, so nothing kept for another state is taken for it.
TEST(DocumentChanges, RestoredStrokesLieOverRevisionsNeverSeen)
{
    TDocument document(QImage(10, 10, QImage::Format_ARGB32_Premultiplied));
    std::set<TRevision> seen;
    for (int i = 0; i < 5; ++i)
        seen.insert(document.NewRevision());
    document.Restore(Stroke{Glyph(1)}, {Stroke{Glyph(2)}, Stroke{Glyph(3)}});
    const TRevision under = document.UnderLastFinished();
    EXPECT_FALSE(seen.contains(under));
    EXPECT_NE(under, document.Revision(TDocumentPart::Finished));
    EXPECT_NE(under, document.Revision(TDocumentPart::Pending));
    TDocument::KeptList kept;
    document.TakeLastFinished(under, kept);
    EXPECT_NE(document.UnderLastFinished(), under);
    EXPECT_EQ(document.FinishedCount().glyphs, 1);
    EXPECT_EQ(document.PendingCount().glyphs, 1);
}

} // namespace
} // namespace Zandrel
