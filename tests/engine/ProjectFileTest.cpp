// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/files/TProjectFile.h"
#include "engine/project/TProject.h"
#include "platform/graphics/FontFamilies.h"
#include "support/EngineFixtures.h"
#include "support/InflateBomb.h"
#include "support/ProjectArchive.h"
#include "support/ProjectEdits.h"
#include "support/Sanitizers.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <thread>
#include <tuple>
#include <vector>

namespace Zandrel {
namespace {

using namespace Testing;

// Ten times as many strokes as a file may have. They are empty, so the JSON stays at a few bytes a
// stroke, and it is the bound on their number that is met, not the one on the size of the JSON.
QJsonArray MillionStrokes()
{
    QJsonArray strokes;
    for (int i = 0; i < 1'000'000; ++i)
        strokes.append(QJsonArray());
    return strokes;
}

// Archives carry no date or owner of their own: the same project saves to the same bytes.
TEST(ProjectFileSave, SameProjectSameBytes)
{
    QTemporaryDir dir;
    auto project = MakeProject(60, 40);
    SetText(*project, QStringLiteral("ab"));
    Drag(*project, {5, 5}, {50, 30}, 12);
    const QString first = dir.filePath(QStringLiteral("first.zandrel"));
    const QString second = dir.filePath(QStringLiteral("second.zandrel"));
    ASSERT_TRUE(TProjectFile::Save(*project, first));
    // ZIP entries hold times in steps of two seconds, so a time of saving in the archive would
    // differ between the two files after this wait.
    QThread::sleep(2);
    ASSERT_TRUE(TProjectFile::Save(*project, second));
    QFile a(first);
    QFile b(second);
    ASSERT_TRUE(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
    // Compared as a plain condition, so a failure does not print two binary archives.
    EXPECT_TRUE(a.readAll() == b.readAll());
}

// Files that are not whole projects, or hold values out of range, are refused with
// the file's name and the reason, and nothing is made of them.
TEST(ProjectFileRefused, NamesTheFileAndTheReason)
{
    QTemporaryDir dir;
    const Parts parts = SavedParts(dir);
    const QByteArray valid = ProjectArchive(Json(parts.json), parts.canvas);
    // Without an unzip tool on the machine this check is left out and the others still run. The
    // option -t has unzip test every entry against its checksum, and 0 is its exit code for an
    // archive without errors.
    if (!QStandardPaths::findExecutable(QStringLiteral("unzip")).isEmpty()) {
        EXPECT_EQ(QProcess::execute(QStringLiteral("unzip"), {QStringLiteral("-tqq"), dir.filePath("valid.zandrel")}), 0)
            << "any unzip tool reads the archive";
    }
    // Replaces the value at a path of keys and indices and packs the result with the intact
    // canvas. Indices count from 0 and the messages from 1: {"finished", 0, 1, 3} is the angle of
    // glyph 2 of finished stroke 1.
    auto changed = [&parts](QList<QVariant> path, const QJsonValue& value) {
        return ProjectArchive(Json(With(parts.json, path, value).toObject()), parts.canvas);
    };
    // The directory claims nearly 4 GB of JSON behind a few hundred bytes.
    QByteArray claimsTooMuch = valid;
    // These four bytes begin an entry of the archive's central directory, and the first match is
    // its first entry. The refusal expected below speaks of the JSON, so that entry has to be the
    // JSON's.
    const qsizetype directory = claimsTooMuch.indexOf(QByteArray("PK\x01\x02", 4));
    // The uncompressed size is the four bytes from offset 24 of the entry. With each set to 0xF0
    // it reads 0xF0F0F0F0, or 4,042,322,160 bytes, while the data itself stays as small as before.
    for (int i = 0; i < 4; ++i)
        claimsTooMuch[directory + 24 + i] = char(0xF0);
    // Text that stops being JSON after the values that are read first.
    auto retyped = [&parts](const char* from, const char* to) {
        // The edit is made in the text, since a QJsonObject cannot hold broken JSON. Only the
        // first match is replaced.
        QByteArray json = Json(parts.json);
        const qsizetype at = json.indexOf(from);
        // The check is not a fatal one, because gtest's ASSERT macros can only stand in a function
        // that returns nothing. It tells when the writer's text no longer holds the piece to be
        // replaced.
        EXPECT_GE(at, 0) << from;
        return ProjectArchive(json.replace(at, qsizetype(qstrlen(from)), to), parts.canvas);
    };
    // The first half of the real PNG, so the data begins as a proper image does, unlike the case
    // whose canvas is no image at all.
    QByteArray damagedPng = parts.canvas;
    damagedPng.truncate(damagedPng.size() / 2);
    // Each case has a name, the file's bytes and words the refusal must contain. A glyph is a
    // list: text, x, y, angle, index of its font, colour, then the turn at 6, the shift up to 8
    // and the pen's trace at 9. The trace is one flat list with six numbers a point, of which
    // number 2 is the time and 3 the pressure. JSON has no NaN, so "NaN" stands there as text
    // where a number belongs.
    const std::vector<std::tuple<const char*, QByteArray, const char*>> cases = {
        {"empty", QByteArray(), "not a project file"},
        {"no archive", QByteArray("{\"format\": \"zandrel-project\"}"), "not a project file"},
        {"truncated", valid.left(valid.size() * 2 / 3), "not a project file"},
        {"future version", changed({"version"}, TProjectFile::kVersion + 1), "newer Zandrel"},
        {"not a project", changed({"format"}, "something-else"), "does not describe a Zandrel project"},
        {"claims 4 GB of JSON", claimsTooMuch, "larger than the 256 MB"},
        {"not JSON", ProjectArchive("{\"format\": ", parts.canvas), "not valid JSON"},
        {"no object", ProjectArchive("[1, 2]", parts.canvas), "does not describe a Zandrel project"},
        {"comma missing between glyphs", retyped("],[", "] ["), "not valid JSON"},
        {"stroke cut short", retyped("]]", "]"), "not valid JSON"},
        {"not UTF-8", retyped("[\"a\",", "[\"a\xff\","), "not valid JSON"},
        // The glyph's six values are read and the words after them only skipped.
        {"words after a glyph's colour", retyped("\"],[", "\"words\":1}\"],["), "not valid JSON"},
        {"junk after the end", ProjectArchive(Json(parts.json) + "]", parts.canvas), "not valid JSON"},
        {"no canvas", ProjectArchive(Json(parts.json), parts.canvas, false), "\"canvas.png\" is missing"},
        {"canvas cut short", ProjectArchive(Json(parts.json), damagedPng), "canvas cannot be read"},
        {"canvas no image", ProjectArchive(Json(parts.json), "not a PNG"), "canvas cannot be read"},
        {"canvas an inflate bomb", ProjectArchive(Json(parts.json), InflateBomb(1024)), "goes on past its last row"},
        {"font size 0", changed({"fonts", 0, 1}, 0), "the size of font 1"},
        {"font size 1e9", changed({"fonts", 0, 1}, 1e9), "the size of font 1"},
        {"font without size", changed({"fonts", 0}, QJsonArray{"DejaVu Sans"}), "the size of font 1"},
        {"font not a list", changed({"fonts", 0}, "DejaVu Sans"), "font 1 has no family"},
        {"NaN angle", changed({"pending", 0, 3}, "NaN"), "the angle of glyph 1 of the pending stroke"},
        {"huge angle", changed({"finished", 0, 1, 3}, 1e300), "the angle of glyph 2 of finished stroke 1"},
        {"anchor far away", changed({"finished", 0, 0, 1}, 1e12), "the anchor of glyph 1"},
        {"no such font", changed({"pending", 0, 4}, 7), "the font of glyph 1"},
        {"bad colour", changed({"pending", 1, 5}, "red"), "the colour of glyph 2"},
        {"colour not hexadecimal", changed({"pending", 1, 5}, "#ff00zz00"), "the colour of glyph 2"},
        {"glyph without colour", changed({"pending", 1}, QJsonArray{"a", 1, 2, 0, 0}), "the colour of glyph 2"},
        {"glyph not a list", changed({"pending", 2}, 7), "glyph 3 of the pending stroke has no text"},
        {"empty glyph", changed({"pending", 0, 0}, ""), "glyph 1 of the pending stroke has no text"},
        {"settings size", changed({"settings", "size"}, 1e9), "font size"},
        {"colour mode", changed({"settings", "colorMode"}, "plaid"), "colour mode"},
        {"no family", changed({"settings", "family"}, QJsonValue()), "no font family"},
        {"spacing mode", changed({"settings", "spacingMode"}, "wavy"), "spacing mode"},
        {"tracking", changed({"settings", "tracking"}, 201), "tracking"},
        {"smoothing", changed({"settings", "smoothing"}, -1), "smoothing"},
        {"repeat text", changed({"settings", "repeatText"}, "yes"), "\"Repeat text\""},
        {"dynamics source", changed({"settings", "dynamics", "size", "source"}, "wind"), "the dynamics' size source"},
        {"dynamics range", changed({"settings", "dynamics", "opacity", "maximum"}, 101), "the dynamics' opacity"},
        {"jitter", changed({"settings", "dynamics", "angleJitter"}, -1), "the dynamics' angleJitter"},
        {"dynamics not an object", changed({"settings", "dynamics"}, 3), "the dynamics' size"},
        {"seed", changed({"continuation", "seed"}, -1), "the stroke's seed"},
        {"turn", changed({"pending", 0, 6}, "NaN"), "the turn of glyph 1 of the pending stroke"},
        {"shift", changed({"pending", 0, 8}, 1e12), "the shift of glyph 1 of the pending stroke"},
        {"trace not six a point", changed({"pending", 0, 9}, QJsonArray{1, 2, 3}), "the pen's trace of glyph 1"},
        {"trace no list", changed({"pending", 0, 9}, "pen"), "the pen's trace of glyph 1"},
        {"trace pressure", changed({"pending", 0, 9, 3}, 10001), "the pen's trace of glyph 1"},
        {"trace time", changed({"pending", 1, 9, 2}, -1), "the pen's trace of glyph 2"},
        {"zoom", changed({"view", "zoom"}, 0), "zoom"},
        {"a million strokes", changed({"finished"}, MillionStrokes()), "more than the 100000"},
    };
    ExpectRefused(dir, cases);
}

// A snapshot is written on another thread while the project goes on changing, the
// canvas included: the file holds the project as it was when the snapshot was taken.
TEST(ProjectFileSnapshot, IsWrittenAsTakenWhileTheProjectChanges)
{
    QTemporaryDir dir;
    auto project = MakeProject(200, 150);
    SetText(*project, QStringLiteral("snap"));
    Drag(*project, {10, 10}, {180, 40}, 20);
    project->FinishArray();
    Drag(*project, {10, 80}, {180, 120}, 20);
    const std::size_t pending = project->GetArray().size();
    // QImage shares its pixels between copies until one is changed; copy() gives the expected
    // picture pixels of its own, whatever is drawn into the canvas later.
    const QImage canvas = project->GetBitmap().copy();
    const QString file = dir.filePath(QStringLiteral("snapshot.zandrel"));

    // Taken on this thread before the writer starts, so that the writer reads only the snapshot
    // and never the project that changes below.
    const TProjectFile::Snapshot snapshot = TProjectFile::Take(*project);
    // A default Status means success, so it starts as an error: the check below passes only if the
    // writer has really assigned its result.
    Status written = Error{QStringLiteral("not written")};
    std::thread writer([&] { written = TProjectFile::Write(snapshot, file); });
    // Each round finishes the pending stroke, renders the strokes into the canvas and lays a new
    // one, so glyphs, strokes and pixels all change while the writer may be at work.
    for (int i = 0; i < 5; ++i) {
        project->FinishArray();
        ASSERT_TRUE(project->WriteArrays());
        Drag(*project, {10, 20 + 20 * i}, {190, 30 + 20 * i}, 30);
    }
    // Only after the join may |written| be read here; until then it belongs to the writer.
    writer.join();
    ASSERT_TRUE(written) << written.ErrorMessage().toStdString();
    EXPECT_TRUE(project->IsModified()) << "writing a snapshot saves nothing";

    Result<TProjectFile::Opened> opened = TProjectFile::Open(file);
    ASSERT_TRUE(opened) << opened.ErrorMessage().toStdString();
    const TProject& kept = *opened.Value().project;
    // One stroke was finished before the snapshot, and the drag after it was still pending. Those
    // finished in the loop must not appear.
    EXPECT_EQ(kept.GetArrayList().size(), 1u);
    EXPECT_EQ(kept.GetArray().size(), pending);
    // QImages of different formats do not compare equal, so the canvas read back is first brought
    // to the format of the expected one.
    EXPECT_EQ(kept.GetBitmap().convertToFormat(canvas.format()), canvas);
}

// A file within every bound can still need more memory than the machine has left:
// opening it is refused with that reason, never ended by an abort. The test binary
// runs this test again as a process of its own that opens the file with little room
// to spare: a forked copy of this process would find the memory that earlier tests
// freed and open the file in it.
TEST(ProjectFileMemory, RunningOutOfMemoryRefusesTheFile)
{
    if (kUnderAddressSanitizer)
        GTEST_SKIP() << "AddressSanitizer reserves more address space than the limit leaves";
    static const char kFileVariable[] = "ZANDREL_TEST_OPEN_WITH_LITTLE_MEMORY";
    // Only the child process has the variable set. Each way through this branch ends in _exit, so
    // the child never gets to the part below that starts another child, and its exit code tells
    // the parent what happened.
    if (const QString file = qEnvironmentVariable(kFileVariable); !file.isEmpty()) {
        // Room for a little more than what is mapped now.
        QFile status(QStringLiteral("/proc/self/status"));
        // Stays 0 when the line is not found, which ends the child with code 2 instead of setting
        // a limit that means nothing.
        rlim_t mapped = 0;
        if (status.open(QIODevice::ReadOnly))
            for (const QByteArray& line : status.readAll().split('\n'))
                if (line.startsWith("VmSize:"))
                    mapped = rlim_t(line.mid(7).trimmed().split(' ').front().toULongLong()) * 1024;
        // The limit is on address space, so 24 MiB, or 25,165,824 bytes, can still be mapped on
        // top of what the process has now.
        const rlimit limit{mapped + (rlim_t(24) << 20), mapped + (rlim_t(24) << 20)};
        if (mapped == 0 || ::setrlimit(RLIMIT_AS, &limit) != 0)
            ::_exit(2);
        try {
            const Result<TProjectFile::Opened> opened = TProjectFile::Open(file);
            ::_exit(!opened && opened.ErrorMessage().contains(QStringLiteral("not enough memory")) ? 0 : 1);
        } catch (...) {
            ::_exit(3);
        }
    }
    QTemporaryDir dir;
    const Parts parts = SavedParts(dir);
    // The pending stroke's glyphs are replaced: its source, which laid others, is not kept.
    const QJsonObject unknown{{QStringLiteral("id"), 0}};
    // With the source of the pending stroke turned into an object, the text "pending":[] stands
    // only where the glyphs belong, and the replacement below fills that place alone.
    QByteArray json =
        Json(With(With(parts.json, {"pending"}, QJsonArray()), {"sources", "pending"}, unknown).toObject());
    QByteArray glyphs;
    // Some 28 bytes a glyph make about 8 MB of JSON, and 300,000 glyphs are fewer than the million
    // a project may have: neither bound refuses the file, but its glyphs need far more than the
    // room the child has.
    for (int i = 0; i < 300'000; ++i)
        glyphs += "[\"a\"," + QByteArray::number(i % 1000) + ",9,0,0,\"#ff000000\"],";
    // JSON allows no comma after the last element.
    glyphs.chop(1);
    json.replace("\"pending\":[]", "\"pending\":[" + glyphs + "]");
    const QString file = dir.filePath(QStringLiteral("large.zandrel"));
    ASSERT_TRUE(WriteFile(file, ProjectArchive(json, parts.canvas)));
    // Opened first without a limit, so that a refusal in the child cannot be due to the file
    // itself.
    ASSERT_TRUE(TProjectFile::Open(file)) << "opens with memory enough";

    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Added to the whole environment of this process, which the child may need to start at all.
    environment.insert(QString::fromLatin1(kFileVariable), file);
    child.setProcessEnvironment(environment);
    // The filter names this very test and must follow when it is renamed; otherwise the child
    // would not run the branch above.
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=ProjectFileMemory.RunningOutOfMemoryRefusesTheFile")});
    ASSERT_TRUE(child.waitForFinished(120'000)) << qPrintable(child.errorString());
    // An abort would show here as a crash; the exit code below means something only after a normal
    // exit.
    ASSERT_EQ(child.exitStatus(), QProcess::NormalExit) << "ended by a signal";
    EXPECT_EQ(child.exitCode(), 0) << "1: opened or refused for another reason; 2: no limit set; 3: an exception escaped";
}

// Files written before strokes had a style of their own open with the default one.
TEST(ProjectFileSettings, FilesWithoutTheStrokeStyleOpenWithTheDefault)
{
    QTemporaryDir dir;
    const Parts parts = SavedParts(dir);
    QJsonObject settings = parts.json.value(QStringLiteral("settings")).toObject();
    for (const char* key : {"spacingMode", "tracking", "smoothing", "repeatText", "dynamics"}) {
        // Checked before the key is removed: if the writer stopped writing it or named it
        // otherwise, the removal would do nothing and the test would prove nothing.
        EXPECT_TRUE(settings.contains(QLatin1String(key))) << key << " is written";
        settings.remove(QLatin1String(key));
    }
    QJsonObject json = parts.json;
    // |settings| is a copy, so the object without the keys has to be put back.
    json[QStringLiteral("settings")] = settings;
    const QString file = dir.filePath(QStringLiteral("older.zandrel"));
    ASSERT_TRUE(WriteFile(file, ProjectArchive(Json(json), parts.canvas)));
    Result<TProjectFile::Opened> opened = TProjectFile::Open(file);
    ASSERT_TRUE(opened) << opened.ErrorMessage().toStdString();
    EXPECT_EQ(opened.Value().project->GetDrawingValues().stroke, TStrokeStyle());
}

// A finished stroke without glyphs shows nothing: it is not kept, and Remove Last
// Finished Text removes the last stroke that has glyphs.
TEST(ProjectFileStrokes, FinishedStrokesWithoutGlyphsAreNotKept)
{
    QTemporaryDir dir;
    const Parts parts = SavedParts(dir);
    QJsonArray finished = parts.json.value(QStringLiteral("finished")).toArray();
    // The list below is then known to be empty, stroke, empty, empty, with empty ones on both
    // sides of the real one.
    ASSERT_EQ(finished.size(), 1);
    finished.prepend(QJsonArray());
    finished.append(QJsonArray());
    finished.append(QJsonArray());
    // Each with a source of its own, which knows nothing.
    QJsonArray sources = parts.json[QStringLiteral("sources")][QStringLiteral("finished")].toArray();
    const QJsonObject unknown{{QStringLiteral("id"), 0}};
    // Sources belong to strokes by their place in the list, so this one grows as the strokes do,
    // by one before and two after, and the real stroke keeps its own source.
    sources.prepend(unknown);
    sources.append(unknown);
    sources.append(unknown);
    const QJsonValue json = With(With(parts.json, {"finished"}, finished), {"sources", "finished"}, sources);
    const QString file = dir.filePath(QStringLiteral("empty.zandrel"));
    ASSERT_TRUE(WriteFile(file, ProjectArchive(Json(json.toObject()), parts.canvas)));
    Result<TProjectFile::Opened> opened = TProjectFile::Open(file);
    ASSERT_TRUE(opened) << opened.ErrorMessage().toStdString();
    TProject& project = *opened.Value().project;
    ASSERT_EQ(project.GetArrayList().size(), 1u);
    // One removal must take the real stroke. Had the empty ones after it been kept, it would take
    // one of those and seem to do nothing.
    project.RemoveLastArray();
    EXPECT_TRUE(project.GetArrayList().empty());
    // The pending stroke is not touched by the removal.
    EXPECT_FALSE(project.GetArray().empty());
}

// A family that is not installed is replaced by the first installed one, and named.
TEST(ProjectFileFonts, AMissingFamilyIsReplacedAndNamed)
{
    QTemporaryDir dir;
    const Parts parts = SavedParts(dir);
    const QString file = dir.filePath(QStringLiteral("fonts.zandrel"));
    // A font is a list of family and size, so this path is the family of the first font; glyphs
    // name their font by its index and follow the change.
    const QJsonObject json = With(parts.json, {"fonts", 0, 0}, "No Such Family Anywhere").toObject();
    ASSERT_TRUE(WriteFile(file, ProjectArchive(Json(json), parts.canvas)));
    Result<TProjectFile::Opened> opened = TProjectFile::Open(file);
    ASSERT_TRUE(opened) << opened.ErrorMessage().toStdString();
    EXPECT_EQ(opened.Value().replacedFamilies, QStringList{QStringLiteral("No Such Family Anywhere")});
    EXPECT_EQ(opened.Value().replacedCount, 1);
    EXPECT_EQ(opened.Value().fallbackFamily, InstalledFamilies().front());
    EXPECT_EQ(opened.Value().project->GetArray().front().GetFont().GetFamily(), InstalledFamilies().front());
}

// However many families are missing, the first ten are named and the others counted,
// each family once whatever sizes the file has of it.
TEST(ProjectFileFonts, ManyMissingFamiliesAreCountedOnce)
{
    QTemporaryDir dir;
    const Parts parts = SavedParts(dir);
    QJsonArray fonts = parts.json.value(QStringLiteral("fonts")).toArray();
    QStringList first;
    // Fourteen fonts of twelve families: "Missing 0" to "Missing 11", then "Missing 0" and
    // "Missing 1" again in sizes 22 and 23. They come after the file's own fonts, whose indices
    // the glyphs use, and no glyph refers to them.
    for (int i = 0; i < 14; ++i) {
        const QString family = QStringLiteral("Missing %1").arg(i % 12);
        fonts.append(QJsonArray{family, 10 + i});
        // Collects "Missing 0" to "Missing 9", in the order of the file, which is the order
        // expected in the answer.
        if (first.size() < 10 && !first.contains(family))
            first << family;
    }
    const QString file = dir.filePath(QStringLiteral("many.zandrel"));
    ASSERT_TRUE(WriteFile(file, ProjectArchive(Json(With(parts.json, {"fonts"}, fonts).toObject()), parts.canvas)));
    Result<TProjectFile::Opened> opened = TProjectFile::Open(file);
    ASSERT_TRUE(opened) << opened.ErrorMessage().toStdString();
    EXPECT_EQ(opened.Value().replacedFamilies, first);
    // The count takes in the ten that are named: twelve families in all, not the fourteen entries.
    EXPECT_EQ(opened.Value().replacedCount, 12);
}

} // namespace
} // namespace Zandrel
