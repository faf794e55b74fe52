// SPDX-License-Identifier: GPL-3.0-or-later
// What a project file keeps of its strokes' ids and sources, what it makes of files
// that keep none, and the sources' values it refuses.
#include "engine/core/ProjectLimits.h"
#include "engine/files/TProjectFile.h"
#include "engine/layout/TStrokeLaying.h"
#include "engine/project/TProject.h"
#include "support/EngineFixtures.h"
#include "support/ProjectArchive.h"
#include "support/ProjectEdits.h"
#include "support/Sanitizers.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <cstdint>
#include <set>
#include <vector>

namespace Zandrel::Testing {
namespace {

const QSize kScreen(400, 300);

// Two finished strokes, one rendered into the canvas before them, and a pending one.
std::unique_ptr<TProject> ThreeStrokes()
{
    auto project = MakeProject(400, 300);
    SetText(*project, QStringLiteral("Older files keep glyphs only. "));
    Drag(*project, {20, 40}, {300, 80}, 12);
    project->FinishArray();
    PenDrag(*project, {30, 250}, {390, 30}, 12, 0.2, 0.9);
    project->FinishArray();
    Drag(*project, {100, 20}, {120, 290}, 10);
    return project;
}

// The JSON the project is saved with.
QJsonObject SavedJson(TProject& project, const QString& file)
{
    EXPECT_TRUE(TProjectFile::Save(project, file));
    return QJsonDocument::fromJson(ReadEntries(file).json).object();
}

std::vector<std::uint64_t> IdsOf(const TProject& project)
{
    std::vector<std::uint64_t> ids;
    for (const Stroke& stroke : project.GetArrayList())
        ids.push_back(stroke.Id());
    if (!project.GetArray().empty())
        ids.push_back(project.GetArray().Id());
    return ids;
}

// A file of the first version keeps no ids and no sources: its strokes open with
// unknown sources and ids of their own, and show, go on, finish and remove as before.
// A later file without them opens so too.
TEST(StrokeSourceFile, AFileOfTheFirstVersionOpensAsBefore)
{
    for (const int version : {1, 2}) {
        SCOPED_TRACE(version);
        QTemporaryDir dir;
        auto project = ThreeStrokes();
        QJsonObject json = SavedJson(*project, dir.filePath(QStringLiteral("new.zandrel")));
        ASSERT_TRUE(json.contains(QStringLiteral("sources")));
        json.remove(QStringLiteral("sources"));
        json[QStringLiteral("version")] = version;
        const QString file = dir.filePath(QStringLiteral("first.zandrel"));
        ASSERT_TRUE(WriteFile(file, ProjectArchive(Json(json), ReadEntries(dir.filePath("new.zandrel")).canvas)));
        Result<TProjectFile::Opened> opened = TProjectFile::Open(file);
        ASSERT_TRUE(opened) << opened.ErrorMessage().toStdString();
        TProject& older = *opened.Value().project;

        ASSERT_EQ(older.GetArrayList().size(), 2u);
        EXPECT_FALSE(older.GetArray().Source().known);
        for (const Stroke& stroke : older.GetArrayList())
            EXPECT_FALSE(stroke.Source().known);
        EXPECT_EQ(older.GetStrokeEventCount(), 0);
        const std::vector<std::uint64_t> ids = IdsOf(older);
        EXPECT_EQ(std::set<std::uint64_t>(ids.begin(), ids.end()).size(), 3u) << "one id a stroke";
        EXPECT_EQ(std::count(ids.begin(), ids.end(), 0u), 0);
        EXPECT_EQ(PaintProject(older, kScreen), PaintProject(*project, kScreen));

        // The pending stroke goes on as one whose source is unknown; the next is a new stroke with an id after the others.
        Drag(older, {120, 290}, {380, 280}, 6);
        EXPECT_FALSE(older.GetArray().Source().known);
        ASSERT_TRUE(older.FinishArray());
        Drag(older, {10, 150}, {300, 160}, 8);
        EXPECT_TRUE(older.GetArray().Source().known);
        EXPECT_GT(older.GetArray().Id(), *std::max_element(ids.begin(), ids.end()));
        older.RemoveLastArray();
        older.RemoveLastArray();
        EXPECT_EQ(older.GetArrayList().size(), 1u);
        EXPECT_LE(MaxChannelDifference(PaintFromCaches(older, kScreen), PaintProject(older, kScreen)), 2);
    }
}

// The file keeps the ids it is given, gives strokes that have none (0) the next ones
// after them, and the project's new strokes follow.
TEST(StrokeSourceFile, NewStrokesTakeIdsAfterTheFilesOwn)
{
    QTemporaryDir dir;
    auto project = ThreeStrokes();
    QJsonObject json = SavedJson(*project, dir.filePath(QStringLiteral("new.zandrel")));
    json = With(json, {"sources", "finished", 0, "id"}, 900).toObject();
    json = With(json, {"sources", "finished", 1, "id"}, 0).toObject();
    json = With(json, {"sources", "pending", "id"}, 5).toObject();
    const QString file = dir.filePath(QStringLiteral("ids.zandrel"));
    ASSERT_TRUE(WriteFile(file, ProjectArchive(Json(json), ReadEntries(dir.filePath("new.zandrel")).canvas)));
    Result<TProjectFile::Opened> opened = TProjectFile::Open(file);
    ASSERT_TRUE(opened) << opened.ErrorMessage().toStdString();
    TProject& kept = *opened.Value().project;
    EXPECT_EQ(IdsOf(kept), (std::vector<std::uint64_t>{900, 901, 5}));
    ASSERT_TRUE(kept.FinishArray());
    Drag(kept, {10, 150}, {300, 160}, 8);
    EXPECT_EQ(kept.GetArray().Id(), 902u);
}

// An autosave takes its snapshot whenever its time comes, in the middle of a drag
// too: the pending stroke's source keeps the drag so far, and a recovered project
// lays its pending stroke again as it was when the snapshot was taken.
TEST(StrokeSourceFile, ASnapshotInTheMiddleOfADragKeepsTheDragSoFar)
{
    QTemporaryDir dir;
    auto project = MakeProject(400, 300);
    SetText(*project, QStringLiteral("recovered in the middle"));
    Drag(*project, {20, 40}, {300, 80}, 8);
    project->Press(TPenSample{{20, 200}, 0, 0.3, QPointF(10, 20)});
    for (int i = 1; i <= 30; ++i)
        project->DragTo(TPenSample{{20.0 + 10.25 * i, 200 + 0.5 * i}, 8 * i, 0.3 + 0.02 * i, QPointF(10, 20 - i)});
    const std::size_t laid = project->GetArray().size();
    const TProjectFile::Snapshot snapshot = TProjectFile::Take(*project);
    ASSERT_TRUE(snapshot.openDrag);
    project->Release(TPenSample{{400, 215}, 300, 0.9, QPointF(0, 0)});
    const QString file = dir.filePath(QStringLiteral("autosave.zandrel"));
    ASSERT_TRUE(TProjectFile::Write(snapshot, file));

    Result<TProjectFile::Opened> opened = TProjectFile::Open(file);
    ASSERT_TRUE(opened) << opened.ErrorMessage().toStdString();
    const Stroke& recovered = opened.Value().project->GetArray();
    ASSERT_EQ(recovered.size(), laid);
    ASSERT_TRUE(recovered.Source().known);
    EXPECT_EQ(recovered.Source().drags.size(), 2u);
    const Stroke again = LayStroke(recovered.Source());
    ASSERT_EQ(again.size(), recovered.size());
    for (std::size_t i = 0; i < again.size(); ++i)
        EXPECT_TRUE(again[i].GetX() == recovered[i].GetX() && again[i].GetY() == recovered[i].GetY() &&
                    again[i].GetAngle() == recovered[i].GetAngle() && again[i].GetSymbol() == recovered[i].GetSymbol())
            << "glyph " << i;
}

// A source the file cannot keep as it is (a pointer reported farther than any
// view reaches, a pressure that is not a number) is written as unknown: its
// stroke's glyphs are kept, and the other strokes keep their sources.
TEST(StrokeSourceFile, ASourceTheFileCannotKeepIsWrittenAsUnknown)
{
    QTemporaryDir dir;
    for (const TPenSample& wild : {TPenSample{{3e9, 40}, 10, std::nullopt, std::nullopt},
                                   TPenSample{{80, 40}, 10, std::numeric_limits<double>::quiet_NaN(), std::nullopt}}) {
        auto project = MakeProject(400, 300);
        SetText(*project, QStringLiteral("wild"));
        Drag(*project, {20, 40}, {300, 80}, 8);
        project->FinishArray();
        project->Press(TPenSample{{20, 200}, 0, std::nullopt, std::nullopt});
        project->DragTo(wild);
        project->DragTo(TPenSample{{200, 210}, 20, std::nullopt, std::nullopt});
        project->Release(TPenSample{{300, 210}, 30, std::nullopt, std::nullopt});
        ASSERT_TRUE(project->GetArray().Source().known);
        const QString file = dir.filePath(QStringLiteral("wild.zandrel"));
        ASSERT_TRUE(TProjectFile::Save(*project, file));
        Result<TProjectFile::Opened> opened = TProjectFile::Open(file);
        ASSERT_TRUE(opened) << opened.ErrorMessage().toStdString();
        const TProject& kept = *opened.Value().project;
        EXPECT_EQ(kept.GetArray().size(), project->GetArray().size());
        EXPECT_EQ(kept.GetArray().Id(), project->GetArray().Id());
        EXPECT_FALSE(kept.GetArray().Source().known);
        ASSERT_EQ(kept.GetArrayList().size(), 1u);
        EXPECT_TRUE(kept.GetArrayList().front().Source().known);
        EXPECT_EQ(kept.GetStrokeEventCount(), kept.GetArrayList().front().Source().EventCount());
    }
}

QJsonArray Copies(const QJsonValue& value, int count)
{
    QJsonArray array;
    for (int i = 0; i < count; ++i)
        array.append(value);
    return array;
}

// The sources' values are checked as the glyphs' are: each refused with the stroke,
// drag and event it belongs to and what is wrong with it.
TEST(StrokeSourceFile, RefusesSourcesOutOfRange)
{
    QTemporaryDir dir;
    const Parts parts = SavedParts(dir);
    const QJsonObject pending = parts.json[QStringLiteral("sources")][QStringLiteral("pending")].toObject();
    ASSERT_TRUE(pending.contains(QStringLiteral("seed")));
    const QJsonObject drag = pending[QStringLiteral("drags")][0].toObject();
    const QJsonArray characters = drag[QStringLiteral("characters")].toArray();
    const qsizetype glyphs = parts.json[QStringLiteral("pending")].toArray().size();
    ASSERT_EQ(characters.size(), glyphs);
    auto changed = [&parts](QList<QVariant> path, const QJsonValue& value) {
        return ProjectArchive(Json(With(parts.json, path, value).toObject()), parts.canvas);
    };
    auto inDrag = [&changed](QList<QVariant> path, const QJsonValue& value) {
        return changed(QList<QVariant>{"sources", "pending", "drags", 0} + path, value);
    };
    RefusedCases cases = {
        {"source id", changed({"sources", "pending", "id"}, -1), "the id of the pending stroke"},
        {"id twice", changed({"sources", "finished", 0, "id"}, pending[QStringLiteral("id")]), "the same id"},
        {"sources no object", changed({"sources"}, 3), "the id of the pending stroke"},
        {"source per finished stroke", changed({"sources", "finished"}, QJsonArray()), "one for each of its 1 finished"},
        {"seed", changed({"sources", "pending", "seed"}, 4294967296.0), "the seed of the pending stroke"},
        {"drags no list", changed({"sources", "pending", "drags"}, 3), "the drags of the pending stroke are not a list"},
        {"more drags than glyphs", changed({"sources", "pending", "drags"}, Copies(drag, int(glyphs) + 1)),
         "drags, more than its"},
        {"zoom", inDrag({"zoom"}, 0), "the zoom of drag 1 of the pending stroke"},
        {"events no list", inDrag({"events"}, "x"), "the events of drag 1 of the pending stroke are not a list"},
        {"event kind", inDrag({"events", 0, 0}, 7), "the kind of event 1 of drag 1 of the pending stroke"},
        {"event point NaN", inDrag({"events", 1, 1}, "NaN"), "the point of event 2 of drag 1"},
        {"event point far", inDrag({"events", 1, 2}, 2e9), "the point of event 2 of drag 1"},
        {"event time", inDrag({"events", 1, 3}, 1.5), "the time of event 2 of drag 1"},
        {"event time huge", inDrag({"events", 1, 3}, 1e17), "the time of event 2 of drag 1"},
        {"event pressure", inDrag({"events", 0, 4}, "NaN"), "the pen's reading of event 1 of drag 1"},
        {"event cut short", inDrag({"events", 0}, QJsonArray{1, 2, 3}), "event 1 of drag 1 of the pending stroke is not"},
        {"event half a tilt", inDrag({"events", 0}, QJsonArray{1, 2, 3, 4, 0.5, 6}), "event 1 of drag 1 of the"},
        {"values' index", inDrag({"events", 0}, QJsonArray{6, 5}), "names drawing values 6 of its 1"},
        {"values event long", inDrag({"events", 0}, QJsonArray{6, 0, 1}), "is not [kind, index]"},
        {"no values", inDrag({"values"}, QJsonArray()), "the drawing values of drag 1 of the pending stroke"},
        {"values' font size", inDrag({"values", 0, 1, "size"}, 1e9),
         "font size is not a whole number from 5 to 200 (in drawing values 1 of drag 1 of the pending stroke)"},
        {"values' family", inDrag({"values", 0, 1, "family"}, ""), "no font family (in drawing values 1"},
        {"values' spacing", inDrag({"values", 0, 0}, 0), "the spacing of drawing values 1 of drag 1"},
        {"character too long", inDrag({"characters", 0}, QString(65, QLatin1Char('a'))), "character 1 of drag 1"},
        {"character empty", inDrag({"characters", 1}, ""), "character 2 of drag 1"},
        {"fewer characters than glyphs", inDrag({"characters"}, Copies("a", int(glyphs) - 1)), "characters, not its"},
        {"more characters than glyphs", inDrag({"characters"}, Copies("a", int(glyphs) + 1)),
         "one for each glyph it laid"},
    };
    // More events than a project keeps, each as short as an event can be: 20 MB of
    // JSON, which takes most of a minute under AddressSanitizer and is read in Release.
    if (!kUnderAddressSanitizer) {
        QByteArray manyEvents = Json(parts.json);
        QByteArray events = "\"events\":[";
        for (std::int64_t i = 0; i <= kMaxStrokeEvents; ++i)
            events += "[1,0,0,0],";
        const qsizetype at = manyEvents.indexOf("\"events\":[");
        ASSERT_GE(at, 0);
        manyEvents.replace(at, 10, events);
        cases.emplace_back("events past the limit", ProjectArchive(manyEvents, parts.canvas),
                           "more than the 2000000 events");
    }
    ExpectRefused(dir, cases);
}

} // namespace
} // namespace Zandrel::Testing
