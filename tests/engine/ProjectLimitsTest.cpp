// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/core/DrawingLimits.h"
#include "engine/core/ProjectLimits.h"
#include "engine/files/TProjectFile.h"
#include "engine/project/TProject.h"
#include "support/EngineFixtures.h"
#include "support/ProjectArchive.h"
#include "support/Sanitizers.h"

#include <QElapsedTimer>
#include <QUndoStack>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <vector>

namespace Zandrel {
namespace {

using namespace Testing;

TSymbol SmallGlyph(int x = 30, int y = 40)
{
    return TSymbol(QStringLiteral("a"), x, y, 0.0f, QBrush(Qt::black), Font(TestFamilies().front(), 10.0f));
}

// Copies of one glyph share its text, brush and font: a million of them take little memory.
Stroke Copies(std::int64_t count, const TSymbol& glyph = SmallGlyph())
{
    return Stroke(std::size_t(count), glyph);
}

TSymbol Traced(std::int64_t points)
{
    TSymbol glyph = SmallGlyph();
    TPenTrace trace(std::size_t(points), TPenTracePoint{480, 640, 8, 5000, 100, -100});
    glyph.KeepVariation(0.0f, QPoint());
    glyph.SetTrace(std::move(trace));
    return glyph;
}

TProjectFile::Snapshot Snapshot(Stroke pending, std::vector<Stroke> finished)
{
    TProjectFile::Snapshot snapshot;
    snapshot.settings =
        TDrawingValues{TestFamilies().front(), 10, QColor(Qt::black), 5, EnumColorModeNormal, EnumLineModeNormal, {}};
    snapshot.continuation.distance = 5.0f;
    snapshot.pending = std::move(pending);
    snapshot.finished = std::move(finished);
    snapshot.canvas = QImage(8, 8, QImage::Format_RGB32);
    snapshot.canvas.fill(Qt::white);
    return snapshot;
}

QByteArray Bytes(const QString& fileName)
{
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

struct LimitCase {
    const char* name;
    // The project with the most of it that a file may keep, and with one more.
    std::function<TProjectFile::Snapshot(std::int64_t more)> make;
    const char* refusal;
    // A million of something: too slow under AddressSanitizer.
    bool huge;
};

class ProjectLimits : public testing::TestWithParam<LimitCase> {};

// A project at a limit is written and opened again whole; one past it is not
// written at all, with the reason, and the file that was there stays as it was.
TEST_P(ProjectLimits, AtTheLimitItOpensAgainAndPastItNothingIsWritten)
{
    const LimitCase& c = GetParam();
    if (c.huge && kUnderAddressSanitizer)
        GTEST_SKIP() << kAtTheLimitsInRelease;
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("limit.zandrel"));
    {
        const TProjectFile::Snapshot atLimit = c.make(0);
        QElapsedTimer clock;
        clock.start();
        const Status written = TProjectFile::Write(atLimit, file);
        ASSERT_TRUE(written) << written.ErrorMessage().toStdString();
        Result<TProjectFile::Opened> opened = TProjectFile::Open(file);
        ASSERT_TRUE(opened) << opened.ErrorMessage().toStdString();
        const TProject& project = *opened.Value().project;
        std::int64_t tracePoints = 0;
        project.ForEachGlyph([&tracePoints](const TSymbol& glyph) { tracePoints += std::int64_t(glyph.GetTrace().size()); });
        std::int64_t writtenPoints = 0;
        const auto count = [&writtenPoints](const Stroke& stroke) {
            for (const TSymbol& glyph : stroke)
                writtenPoints += std::int64_t(glyph.GetTrace().size());
        };
        count(atLimit.pending);
        std::int64_t glyphs = std::int64_t(atLimit.pending.size());
        for (const Stroke& stroke : atLimit.finished) {
            count(stroke);
            glyphs += std::int64_t(stroke.size());
        }
        EXPECT_EQ(project.GetGlyphCount(), glyphs);
        EXPECT_EQ(project.GetArrayList().size(), atLimit.finished.size());
        EXPECT_EQ(project.GetTracePointCount(), writtenPoints);
        EXPECT_EQ(tracePoints, writtenPoints);
        std::printf("[ figures  ] %s: written and opened in %lld ms, %lld bytes\n", c.name,
                    static_cast<long long>(clock.elapsed()), static_cast<long long>(QFile(file).size()));
    }
    const QByteArray before = Bytes(file);
    const Status past = TProjectFile::Write(c.make(1), file);
    ASSERT_FALSE(past);
    EXPECT_TRUE(past.ErrorMessage().contains(file)) << past.ErrorMessage().toStdString();
    EXPECT_TRUE(past.ErrorMessage().contains(QLatin1String(c.refusal))) << past.ErrorMessage().toStdString();
    EXPECT_EQ(Bytes(file), before);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1) << "no temporary left";
}

INSTANTIATE_TEST_SUITE_P(
    Each, ProjectLimits,
    testing::Values(
        LimitCase{"glyphs",
                  [](std::int64_t more) {
                      return Snapshot(Copies(kMaxProjectGlyphs / 2 + more), {Copies(kMaxProjectGlyphs / 2)});
                  },
                  "more than the 1000000", true},
        LimitCase{"finished_strokes",
                  [](std::int64_t more) {
                      return Snapshot({}, std::vector<Stroke>(std::size_t(kMaxFinishedStrokes + more), Copies(1)));
                  },
                  "more than the 100000", false},
        LimitCase{"trace_points",
                  [](std::int64_t more) {
                      return Snapshot({Traced(kMaxTracePoints / 2), Traced(kMaxTracePoints / 2 + more)}, {});
                  },
                  "more than the 4000000", true}),
    [](const testing::TestParamInfo<LimitCase>& info) { return std::string(info.param.name); });

// What a project laid up to its limits keeps, it writes and opens again.
void ExpectSavedAndOpened(TProject& project)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("full.zandrel"));
    const Status saved = TProjectFile::Save(project, file);
    ASSERT_TRUE(saved) << saved.ErrorMessage().toStdString();
    Result<TProjectFile::Opened> opened = TProjectFile::Open(file);
    ASSERT_TRUE(opened) << opened.ErrorMessage().toStdString();
    EXPECT_EQ(opened.Value().project->GetGlyphCount(), project.GetGlyphCount());
    EXPECT_EQ(opened.Value().project->GetTracePointCount(), project.GetTracePointCount());
    EXPECT_EQ(opened.Value().project->GetArrayList().size(), project.GetArrayList().size());
}

struct LayingCase {
    const char* name;
    EnumSpacingMode spacing;
};

class ProjectLaying : public testing::TestWithParam<LayingCase> {};

// Three glyphs short of the limit, a drag lays three and then says why it lays no
// more; the drag ends as any other, one step of the history, and nothing is lost.
TEST_P(ProjectLaying, StopsAtTheGlyphLimitAndTheDragEnds)
{
    if (kUnderAddressSanitizer)
        GTEST_SKIP() << kAtTheLimitsInRelease;
    auto project = SmallCanvas(false);
    // Off the canvas, where painting them costs nothing.
    project->Restore({}, {Copies(kMaxProjectGlyphs - 3, SmallGlyph(-900, -900))}, project->GetContinuation(),
                     project->GetView());
    TDrawingValues values = project->GetDrawingValues();
    values.stroke.spacingMode = GetParam().spacing;
    project->SetDrawingValues(values);
    std::vector<Status> laid;
    const bool letters = GetParam().spacing == EnumSpacingModeLetters;
    if (letters)
        project->StartPath(QPointF(20, 100));
    for (int x = 20; x <= 380; x += 20)
        laid.push_back(letters ? project->ExtendPath(QPointF(x, 100)) : project->AddToArray(x, 100));
    if (letters)
        laid.push_back(project->EndPath(QPointF(390, 100)));
    project->EndDrag();

    EXPECT_EQ(project->GetGlyphCount(), kMaxProjectGlyphs);
    EXPECT_EQ(project->GetArray().size(), 3u);
    ASSERT_FALSE(laid.back());
    EXPECT_TRUE(laid.back().ErrorMessage().contains(QLatin1String("1000000 glyphs")))
        << laid.back().ErrorMessage().toStdString();
    EXPECT_TRUE(laid.front()) << "the first glyphs are laid";
    EXPECT_EQ(project->GetHistory()->count(), 1);
    ExpectSavedAndOpened(*project);
    project->GetHistory()->undo();
    EXPECT_EQ(project->GetArray().size(), 0u);
    EXPECT_TRUE(project->AddToArray(100, 100)) << "room again after the undo";
    project->EndDrag();
    EXPECT_EQ(project->GetGlyphCount(), kMaxProjectGlyphs - 2);
}

INSTANTIATE_TEST_SUITE_P(Spacings, ProjectLaying,
                         testing::Values(LayingCase{"kerning", EnumSpacingModeKerning},
                                         LayingCase{"letters", EnumSpacingModeLetters}),
                         [](const testing::TestParamInfo<LayingCase>& info) { return std::string(info.param.name); });

// A project with all the finished strokes it may have keeps its pending one
// pending, and says why; once one is removed, it finishes.
TEST(ProjectFinishing, StopsAtTheStrokeLimit)
{
    auto project = SmallCanvas(false);
    project->Restore({SmallGlyph()}, std::vector<Stroke>(std::size_t(kMaxFinishedStrokes), Copies(1, SmallGlyph(-900, -900))),
                     project->GetContinuation(), project->GetView());
    const Status finished = project->FinishArray();
    ASSERT_FALSE(finished);
    EXPECT_TRUE(finished.ErrorMessage().contains(QLatin1String("100000 finished texts")))
        << finished.ErrorMessage().toStdString();
    EXPECT_EQ(project->GetArray().size(), 1u);
    EXPECT_EQ(project->GetHistory()->count(), 0);
    ExpectSavedAndOpened(*project);
    project->RemoveLastArray();
    EXPECT_TRUE(project->FinishArray());
    EXPECT_EQ(project->GetArrayList().size(), std::size_t(kMaxFinishedStrokes));
    EXPECT_TRUE(project->GetArray().empty());
}

// A pen's samples are kept up to the points a project may hold; the glyphs are laid all the same.
TEST(ProjectTracing, KeepsPenSamplesUpToTheLimit)
{
    if (kUnderAddressSanitizer)
        GTEST_SKIP() << kAtTheLimitsInRelease;
    auto project = SmallCanvas(false);
    project->Restore({}, {{Traced(kMaxTracePoints - 5)}}, project->GetContinuation(), project->GetView());
    PenDrag(*project, {20, 100}, {380, 120}, 24, 0.2, 0.9);
    EXPECT_EQ(project->GetTracePointCount(), kMaxTracePoints);
    EXPECT_EQ(project->GetArray().size(), 25u);
    ExpectSavedAndOpened(*project);
    project->GetHistory()->undo();
    EXPECT_EQ(project->GetTracePointCount(), kMaxTracePoints - 5);
}

// However far the view is moved from the canvas, the view, the glyphs laid and
// the pen's trace stay where a file keeps them, and the project opens again.
TEST(ProjectFar, FarFromTheCanvasWhatIsLaidIsKept)
{
    auto project = SmallCanvas(false);
    project->ZoomAbout(TView::kMinZoom, QPoint());
    for (int i = 0; i < 3; ++i)
        project->Move(1 << 24, -(1 << 24));
    EXPECT_EQ(project->GetView().GetOrigin(), QPoint(int(kMaxCoordinate), -int(kMaxCoordinate)));
    PenDrag(*project, {-2000, 3000}, {-1000, 2000}, 4, 0.5, 0.5);
    ASSERT_EQ(project->GetArray().size(), 5u);
    EXPECT_EQ(project->GetArray().front().GetX(), -kMaxCoordinate);
    EXPECT_EQ(project->GetArray().front().GetY(), kMaxCoordinate);
    ExpectSavedAndOpened(*project);
}

QByteArray JsonOf(const TProjectFile::Snapshot& snapshot)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("json.zandrel"));
    if (!TProjectFile::Write(snapshot, file))
        return QByteArray();
    return ReadEntries(file).json;
}

// Of the floats near |near|, one whose shortest form is as long as a float's can be.
float LongestNear(float near)
{
    float longest = near;
    std::size_t length = 0;
    for (float value = near; value != near * 1.001f; value = std::nextafter(value, near * 2.0f)) {
        char text[32];
        const std::size_t written = std::size_t(std::to_chars(text, text + sizeof text, value).ptr - text);
        if (written > length) {
            length = written;
            longest = value;
        }
    }
    return longest;
}

// The bound that makes the most glyphs a project may hold fit the JSON a file may
// have holds for glyphs as long as the writer can make them.
TEST(ProjectLimitsBytes, TheLongestGlyphsFitTheirBound)
{
    constexpr int kGlyphs = 1000;
    const float angle = LongestNear(-1.0e-38f);
    const QString family(64, QLatin1Char('W'));
    Stroke glyphs;
    float size = LongestNear(-1399.0f) * -1.0f;
    for (int i = 0; i < kGlyphs; ++i) {
        size = std::nextafter(size, 0.0f);
        // A control character is written as six bytes, more than any other.
        TSymbol glyph(QString(QChar(0x1f)), -kMaxCoordinate, -kMaxCoordinate, angle, QBrush(QColor(0x12345678)),
                      Font(family, size));
        glyph.KeepVariation(angle, QPoint(-kMaxCoordinate, -kMaxCoordinate));
        glyphs.push_back(std::move(glyph));
    }
    const qsizetype empty = JsonOf(Snapshot({}, {})).size();
    const qsizetype full = JsonOf(Snapshot({}, {std::move(glyphs)})).size();
    ASSERT_GT(empty, 0);
    ASSERT_GT(full, empty);
    // The fonts' indices here have three digits; a million glyphs' have up to six.
    const double perGlyph = double(full - empty) / kGlyphs + 3;
    std::printf("[ figures  ] the longest glyph takes %.1f bytes, bound %lld\n", perGlyph,
                static_cast<long long>(TProjectFile::kMostGlyphBytes));
    EXPECT_LE(perGlyph, double(TProjectFile::kMostGlyphBytes));
}

// A million glyphs turned along curves, as laying turns them, and moved and sized
// by the dynamics: their JSON is well within what a file may have, and opens again.
TEST(ProjectLimitsBytes, AMillionTurnedGlyphsAreWrittenAndOpened)
{
    if (kUnderAddressSanitizer)
        GTEST_SKIP() << kAtTheLimitsInRelease;
    std::vector<Font> fonts;
    for (int i = 0; i < 100; ++i)
        fonts.emplace_back(TestFamilies().front(), 10.0f + float(i) * 0.37f);
    Stroke glyphs;
    glyphs.reserve(std::size_t(kMaxProjectGlyphs));
    const QBrush brush(Qt::black);
    for (std::int64_t i = 0; i < kMaxProjectGlyphs; ++i) {
        const float angle = float(-std::atan2(double(i % 977), 500.0) * 180.0 / M_PI);
        TSymbol glyph(QStringLiteral("a"), int(i % 10000), int(i / 10000), angle, brush, fonts[std::size_t(i % 100)]);
        glyph.KeepVariation(angle / 7.0f, QPoint(int(i % 7) - 3, int(i % 5) - 2));
        glyphs.push_back(std::move(glyph));
    }
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("million.zandrel"));
    const Status written = TProjectFile::Write(Snapshot({}, {std::move(glyphs)}), file);
    ASSERT_TRUE(written) << written.ErrorMessage().toStdString();
    QFile archive(file);
    ASSERT_TRUE(archive.open(QIODevice::ReadOnly));
    Result<ZipReader> zip = ZipReader::Open(archive);
    ASSERT_TRUE(zip);
    const Result<QByteArray> json = zip.Value().Read(QStringLiteral("project.json"), TProjectFile::kMaxJsonBytes);
    ASSERT_TRUE(json) << json.ErrorMessage().toStdString();
    std::printf("[ figures  ] a million turned glyphs: %lld bytes of JSON, %lld in the file\n",
                static_cast<long long>(json.Value().size()), static_cast<long long>(archive.size()));
    EXPECT_LT(json.Value().size(), TProjectFile::kMaxJsonBytes / 4);
    Result<TProjectFile::Opened> opened = TProjectFile::Open(file);
    ASSERT_TRUE(opened) << opened.ErrorMessage().toStdString();
    EXPECT_EQ(opened.Value().project->GetGlyphCount(), kMaxProjectGlyphs);
}

// Numbers are written in the shortest form that reads back as the very value the
// project holds, single-precision ones as floats: 0.1 is written as 0.1, and every
// float comes back bit for bit.
TEST(ProjectLimitsNumbers, ShortestFormsReadBackExactly)
{
    const TSymbol tenth(QStringLiteral("a"), 30, 40, 0.1f, QBrush(Qt::black), Font(TestFamilies().front(), 10.0f));
    const QByteArray json = JsonOf(Snapshot({tenth}, {}));
    EXPECT_TRUE(json.contains("[\"a\",30,40,0.1,0,\"#ff000000\"]")) << json.toStdString();
    EXPECT_FALSE(json.contains("0.10000000")) << json.toStdString();

    // Angles and turns from across the whole range of floats, font sizes across theirs.
    std::vector<float> angles{0.1f, -0.0f, 1.0e-45f, -3.4028235e38f, 1.17549435e-38f, 0.3f, -123.456f};
    for (std::uint32_t i = 0; i < 20000; ++i)
        if (const float value = std::bit_cast<float>(i * 214'741u); std::isfinite(value))
            angles.push_back(value);
    std::vector<float> sizes;
    for (std::uint32_t i = 0; i < 200; ++i)
        sizes.push_back(std::bit_cast<float>(std::bit_cast<std::uint32_t>(kMaxGlyphSize) - i * 5'313'107u));
    Stroke glyphs;
    const QBrush brush(Qt::black);
    std::vector<Font> fonts;
    for (const float size : sizes)
        fonts.emplace_back(TestFamilies().front(), size);
    for (std::size_t i = 0; i < angles.size(); ++i) {
        TSymbol glyph(QStringLiteral("b"), int(i % 300), int(i / 300), angles[i], brush, fonts[i % fonts.size()]);
        glyph.KeepVariation(angles[angles.size() - 1 - i], QPoint(1, 0));
        glyphs.push_back(std::move(glyph));
    }
    TProjectFile::Snapshot snapshot = Snapshot({}, {glyphs});
    snapshot.continuation.distance = 0.1f;
    snapshot.continuation.lineSizeFactor = 1.0e30f;
    snapshot.view = TView(QPoint(3, 4), 0.1 + 1.0e-17);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("numbers.zandrel"));
    ASSERT_TRUE(TProjectFile::Write(snapshot, file));
    Result<TProjectFile::Opened> opened = TProjectFile::Open(file);
    ASSERT_TRUE(opened) << opened.ErrorMessage().toStdString();
    const TProject& project = *opened.Value().project;
    ASSERT_EQ(project.GetArrayList().size(), 1u);
    const Stroke& read = project.GetArrayList().front();
    ASSERT_EQ(read.size(), glyphs.size());
    const auto bits = [](float value) { return std::bit_cast<std::uint32_t>(value); };
    for (std::size_t i = 0; i < glyphs.size(); ++i) {
        ASSERT_EQ(bits(read[i].GetAngle()), bits(glyphs[i].GetAngle())) << "angle " << glyphs[i].GetAngle();
        ASSERT_EQ(bits(read[i].GetTurn()), bits(glyphs[i].GetTurn())) << "turn " << glyphs[i].GetTurn();
        ASSERT_EQ(bits(read[i].GetFont().GetSize()), bits(glyphs[i].GetFont().GetSize()))
            << "size " << glyphs[i].GetFont().GetSize();
    }
    EXPECT_EQ(bits(project.GetContinuation().distance), bits(0.1f));
    EXPECT_EQ(bits(project.GetContinuation().lineSizeFactor), bits(1.0e30f));
    EXPECT_EQ(project.GetView().GetZoom(), 0.1 + 1.0e-17);
}

} // namespace
} // namespace Zandrel
