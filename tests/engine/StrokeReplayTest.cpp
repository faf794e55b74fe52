// SPDX-License-Identifier: GPL-3.0-or-later
// A stroke keeps what made it: laying its source again gives exactly the glyphs
// that drawing it laid, whatever the spacing, modes, dynamics, device and view.
#include "engine/core/ProjectLimits.h"
#include "engine/files/TProjectFile.h"
#include "engine/layout/TStrokeLaying.h"
#include "engine/project/TProject.h"
#include "support/EngineFixtures.h"
#include "support/Families.h"
#include "support/Sanitizers.h"

#include <QTemporaryDir>
#include <QUndoStack>

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <set>
#include <string>

namespace Zandrel::Testing {
namespace {

TPenSample Mouse(QPointF at, std::int64_t time)
{
    return TPenSample{at, time, std::nullopt, std::nullopt};
}

TPenSample Pen(QPointF at, std::int64_t time, double pressure)
{
    return TPenSample{at, time, pressure, std::nullopt};
}

void ExpectSameGlyphs(const Stroke& laid, const Stroke& again)
{
    ASSERT_EQ(again.size(), laid.size());
    for (std::size_t i = 0; i < laid.size(); ++i) {
        const TSymbol& a = laid[i];
        const TSymbol& b = again[i];
        SCOPED_TRACE("glyph " + std::to_string(i));
        EXPECT_EQ(b.GetSymbol(), a.GetSymbol());
        EXPECT_EQ(b.GetX(), a.GetX());
        EXPECT_EQ(b.GetY(), a.GetY());
        EXPECT_EQ(b.GetAngle(), a.GetAngle());
        EXPECT_EQ(b.GetFont().GetFamily(), a.GetFont().GetFamily());
        EXPECT_EQ(b.GetFont().GetSize(), a.GetFont().GetSize());
        EXPECT_EQ(b.GetBrush().color().rgba(), a.GetBrush().color().rgba());
        EXPECT_EQ(b.GetTurn(), a.GetTurn());
        EXPECT_EQ(b.GetShift(), a.GetShift());
        EXPECT_EQ(b.GetBounds(), a.GetBounds());
    }
}

void ExpectSameSource(const TStrokeSource& kept, const TStrokeSource& source)
{
    EXPECT_EQ(kept.known, source.known);
    EXPECT_EQ(kept.seed, source.seed);
    ASSERT_EQ(kept.drags.size(), source.drags.size());
    for (std::size_t d = 0; d < source.drags.size(); ++d) {
        SCOPED_TRACE("drag " + std::to_string(d));
        const TStrokeDrag& a = source.drags[d];
        const TStrokeDrag& b = kept.drags[d];
        EXPECT_EQ(b.zoom, a.zoom);
        EXPECT_TRUE(b.values == a.values);
        EXPECT_EQ(b.characters, a.characters);
        ASSERT_EQ(b.events.size(), a.events.size());
        for (std::size_t i = 0; i < a.events.size(); ++i) {
            const TStrokeEvent& e = a.events[i];
            const TStrokeEvent& f = b.events[i];
            EXPECT_TRUE(f.kind == e.kind && f.index == e.index && f.sample.at == e.sample.at &&
                        f.sample.time == e.sample.time && f.sample.pressure == e.sample.pressure &&
                        f.sample.tilt == e.sample.tilt)
                << "event " << i;
        }
    }
}

struct ReplayCase {
    EnumSpacingMode spacing;
    EnumColorMode colour;
    EnumLineMode size;
    bool dynamics;
    bool pen;
    double zoom;
    // Device pixels per drawing-area pixel: where the pointer's positions fall between pixels.
    double ratio;
    std::string Name() const
    {
        return std::string(spacing == EnumSpacingModeLetters ? "letters" : "kerning") + " colour " +
               std::to_string(colour) + " size " + std::to_string(size) + (dynamics ? " dynamics" : "") +
               (pen ? " pen" : " mouse") + " zoom " + std::to_string(zoom) + " ratio " + std::to_string(ratio);
    }
};

std::vector<ReplayCase> ReplayCases()
{
    constexpr std::array<double, 3> zooms = {0.5, 1.0, 3.0};
    constexpr std::array<double, 3> ratios = {1.0, 1.5, 2.0};
    std::vector<ReplayCase> cases;
    for (const EnumSpacingMode spacing : {EnumSpacingModeKerning, EnumSpacingModeLetters})
        for (const EnumColorMode colour : {EnumColorModeNormal, EnumColorModeGradient, EnumColorModeRandom})
            for (const EnumLineMode size : {EnumLineModeNormal, EnumLineModeBegin, EnumLineModeGradient})
                for (const bool dynamics : {false, true})
                    for (const bool pen : {false, true}) {
                        const std::size_t n = cases.size();
                        cases.push_back({spacing, colour, size, dynamics, pen, zooms[n % 3], ratios[(n / 3) % 3]});
                    }
    return cases;
}

TDrawingValues ValuesFor(const ReplayCase& c)
{
    TDrawingValues values = DefaultDrawingValues();
    values.family = TestFamilies().front();
    values.size = 22;
    values.color = QColor(200, 40, 20);
    values.kerning = 9;
    values.colorMode = c.colour;
    values.lineMode = c.size;
    values.stroke.spacingMode = c.spacing;
    values.stroke.tracking = 2;
    if (c.dynamics) {
        values.stroke.dynamics.size = {EnumPenSourcePressure, 30, 120, 20};
        values.stroke.dynamics.opacity = {c.pen ? EnumPenSourceTilt : EnumPenSourceSpeed, 40, 100, -30};
        values.stroke.dynamics.sizeJitter = 15;
        values.stroke.dynamics.angleJitter = 20;
        values.stroke.dynamics.offsetJitter = 4;
        values.stroke.dynamics.hueJitter = 10;
        values.stroke.dynamics.lightnessJitter = 10;
    }
    return values;
}

// A drag over a wavy line of the canvas, as the drawing area reports it at the
// case's zoom: positions on the device's pixels, an event every 7 ms, and a pen's
// pressure and tilt changing along it.
void WavyDrag(TProject& project, const ReplayCase& c, QPointF from, double length, int events,
              const std::function<void(int)>& during = {})
{
    const auto onDevice = [&](double v) { return std::round(v * c.ratio) / c.ratio; };
    for (int i = 0; i <= events; ++i) {
        const double t = double(i) / events;
        const QPointF canvas(from.x() + length * t, from.y() + 60 * std::sin(7 * t));
        TPenSample sample{QPointF(onDevice(canvas.x() * c.zoom), onDevice(canvas.y() * c.zoom)),
                          1000 + 7 * i, std::nullopt, std::nullopt};
        if (c.pen) {
            sample.pressure = 0.2 + 0.7 * t;
            sample.tilt = QPointF(50 * t - 20, 10);
        }
        if (i == 0)
            project.Press(sample);
        else if (i == events)
            project.Release(sample);
        else
            project.DragTo(sample);
        if (during)
            during(i);
    }
}

// Every combination of spacing, colour and size mode, with and without dynamics,
// with a pen and a mouse; views and device ratios vary between them. Each stroke
// takes two drags, its values changed between them and within the second.
TEST(StrokeReplay, LayingTheKeptSourceGivesTheGlyphsDrawn)
{
    for (const ReplayCase& c : ReplayCases()) {
        SCOPED_TRACE(c.Name());
        auto project = MakeProject(1600, 1000);
        project->SetRandomSeed(RandomSeed());
        SetText(*project, QStringLiteral("Zandrel paints with type: é, ǆ, 👍🏽, ﬁ and more, ") +
                              QString(200, QLatin1Char('w')));
        project->ZoomAbout(c.zoom, QPoint(0, 0));
        TDrawingValues values = ValuesFor(c);
        project->SetDrawingValues(values);
        WavyDrag(*project, c, QPointF(40, 200), 500, 90);
        values.color = QColor(20, 120, 60);
        values.size = 30;
        values.kerning = 14;
        project->SetDrawingValues(values);
        WavyDrag(*project, c, QPointF(560, 260), 600, 120, [&](int i) {
            if (i == 60) {
                values.color = QColor(10, 10, 200);
                values.lineMode = EnumLineModeNormal;
                project->SetDrawingValues(values);
            }
        });
        const Stroke& pending = project->GetArray();
        ASSERT_GT(pending.size(), 20u);
        ASSERT_TRUE(pending.Source().known);
        ASSERT_EQ(pending.Source().drags.size(), 2u);
        ExpectSameGlyphs(pending, LayStroke(pending.Source()));

        ASSERT_TRUE(project->FinishArray());
        ExpectSameGlyphs(project->GetArrayList().back(), LayStroke(project->GetArrayList().back().Source()));
        if (HasFailure())
            return;
    }
}

// Saved and opened again, every stroke keeps its id and its source to the last bit,
// and lays again exactly as it was drawn, for the same table of modes and devices.
TEST(StrokeReplay, ASavedAndOpenedStrokeLaysAgainAsDrawn)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("replay.zandrel"));
    for (const ReplayCase& c : ReplayCases()) {
        SCOPED_TRACE(c.Name());
        // A small canvas: the strokes go past it, which laying does not mind, and
        // its pixels and thumbnail cost little to write 72 times.
        auto project = MakeProject(320, 240);
        project->SetRandomSeed(RandomSeed());
        SetText(*project, QStringLiteral("Kept in the file: é, ǆ, 👍🏽, ﬁ, ") + QString(200, QLatin1Char('k')));
        project->ZoomAbout(c.zoom, QPoint(0, 0));
        TDrawingValues values = ValuesFor(c);
        project->SetDrawingValues(values);
        WavyDrag(*project, c, QPointF(40, 200), 500, 90);
        ASSERT_TRUE(project->FinishArray());
        WavyDrag(*project, c, QPointF(560, 260), 600, 120, [&](int i) {
            if (i == 60) {
                values.color = QColor(10, 10, 200);
                values.lineMode = EnumLineModeNormal;
                project->SetDrawingValues(values);
            }
        });
        ASSERT_TRUE(TProjectFile::Save(*project, file));
        Result<TProjectFile::Opened> opened = TProjectFile::Open(file);
        ASSERT_TRUE(opened) << opened.ErrorMessage().toStdString();
        const TProject& reopened = *opened.Value().project;
        ASSERT_EQ(reopened.GetArrayList().size(), 1u);
        for (const auto& [drawn, kept] : {std::pair(&project->GetArrayList().front(), &reopened.GetArrayList().front()),
                                          std::pair(&project->GetArray(), &reopened.GetArray())}) {
            ASSERT_GE(drawn->size(), 10u);
            ASSERT_TRUE(kept->Source().known);
            EXPECT_EQ(kept->Id(), drawn->Id());
            ExpectSameSource(kept->Source(), drawn->Source());
            ExpectSameGlyphs(*drawn, LayStroke(kept->Source()));
        }
        EXPECT_EQ(reopened.GetStrokeEventCount(), project->GetStrokeEventCount());
        if (HasFailure())
            return;
    }
}

// Undo and redo take a drag's source with its glyphs, and the stroke lays as it shows.
TEST(StrokeReplay, UndoAndRedoKeepTheSourceWithTheGlyphs)
{
    const ReplayCase c{EnumSpacingModeLetters, EnumColorModeRandom, EnumLineModeGradient, true, true, 1.0, 1.5};
    auto project = MakeProject(1600, 1000);
    SetText(*project, QString(300, QLatin1Char('m')));
    project->SetDrawingValues(ValuesFor(c));
    WavyDrag(*project, c, QPointF(40, 200), 500, 60);
    const std::size_t first = project->GetArray().size();
    WavyDrag(*project, c, QPointF(600, 300), 400, 60);
    const std::uint64_t id = project->GetArray().Id();
    EXPECT_NE(id, 0u);

    project->GetHistory()->undo();
    ASSERT_EQ(project->GetArray().size(), first);
    EXPECT_EQ(project->GetArray().Source().drags.size(), 1u);
    ExpectSameGlyphs(project->GetArray(), LayStroke(project->GetArray().Source()));

    project->GetHistory()->redo();
    EXPECT_EQ(project->GetArray().Source().drags.size(), 2u);
    EXPECT_EQ(project->GetArray().Id(), id);
    ExpectSameGlyphs(project->GetArray(), LayStroke(project->GetArray().Source()));

    // A new stroke is another, with a seed of its own.
    ASSERT_TRUE(project->FinishArray());
    WavyDrag(*project, c, QPointF(40, 700), 500, 60);
    EXPECT_NE(project->GetArray().Id(), id);
    EXPECT_NE(project->GetArray().Source().seed, project->GetArrayList().back().Source().seed);
}

// A stroke's id is never given again, not after Render took the strokes that had
// the highest ones: its undo would bring them back, and steps may name them.
TEST(StrokeReplay, IdsAreNotGivenAgainAfterRender)
{
    auto project = MakeProject(800, 400);
    const auto stroke = [&project](int y) {
        project->Press(Mouse(QPointF(10, y), 0));
        project->DragTo(Mouse(QPointF(60, y), 10));
        project->Release(Mouse(QPointF(60, y), 20));
        const std::uint64_t id = project->GetArray().Id();
        EXPECT_TRUE(project->FinishArray());
        return id;
    };
    std::set<std::uint64_t> ids{stroke(50), stroke(100)};
    ASSERT_TRUE(project->WriteArrays());
    EXPECT_TRUE(ids.insert(stroke(150)).second);
    project->GetHistory()->undo();
    project->GetHistory()->undo();
    project->GetHistory()->undo();
    ASSERT_EQ(project->GetArrayList().size(), 2u) << "the render undone";
    EXPECT_TRUE(ids.insert(stroke(200)).second);
    for (const Stroke& finished : project->GetArrayList())
        EXPECT_TRUE(ids.count(finished.Id())) << finished.Id();
}

// An undo in the middle of a drag takes the drag's glyphs and what it heard; the
// rest of that drag lays nothing, and a redo brings back a stroke that lays as it shows.
TEST(StrokeReplay, UndoWithinADragEndsTheDrag)
{
    auto project = MakeProject(800, 400);
    SetText(*project, QString(100, QLatin1Char('x')));
    project->Press(Mouse(QPointF(10, 100), 0));
    project->Release(Mouse(QPointF(10, 100), 5));
    project->Press(Mouse(QPointF(100, 100), 10));
    for (int x = 110; x <= 300; x += 10)
        project->DragTo(Mouse(QPointF(x, 100), x));
    const std::size_t laid = project->GetArray().size();
    ASSERT_GT(laid, 10u);
    project->GetHistory()->undo();
    EXPECT_EQ(project->GetArray().size(), 1u);
    for (int x = 310; x <= 400; x += 10)
        project->DragTo(Mouse(QPointF(x, 100), x));
    project->Release(Mouse(QPointF(400, 100), 500));
    EXPECT_EQ(project->GetArray().size(), 1u) << "the undone drag lays no more";
    ExpectSameGlyphs(project->GetArray(), LayStroke(project->GetArray().Source()));
    project->GetHistory()->redo();
    EXPECT_EQ(project->GetArray().size(), laid);
    ExpectSameGlyphs(project->GetArray(), LayStroke(project->GetArray().Source()));
}

// The Kerning spacing's rule is the layout's: a drag lays where it has moved
// farther than the kerning, and a drag that lays nothing leaves no source behind.
TEST(StrokeReplay, TheKerningRuleLaysWherePointerMovedFartherThanTheKerning)
{
    auto project = MakeProject(800, 400);
    TDrawingValues values = DefaultDrawingValues();
    values.kerning = 20;
    project->SetDrawingValues(values);
    project->Press(Mouse(QPointF(100, 100), 0));
    for (int x = 101; x <= 200; ++x)
        project->DragTo(Mouse(QPointF(x, 100), x));
    project->Release(Mouse(QPointF(200, 100), 300));
    const Stroke& stroke = project->GetArray();
    ASSERT_EQ(stroke.size(), 5u) << "at 100, 121, 142, 163 and 184";
    EXPECT_EQ(stroke[1].PathPoint().x(), 121);
    EXPECT_EQ(stroke[4].PathPoint().x(), 184);

    project->StartPen(Pen(QPointF(300, 300), 400, 0.5));
    project->MovePen(Pen(QPointF(310, 300), 410, 0.6));
    project->EndDrag();
    EXPECT_EQ(project->GetArray().Source().drags.size(), 1u) << "a drag that laid nothing";
    ExpectSameGlyphs(project->GetArray(), LayStroke(project->GetArray().Source()));
}

// A stroke from before sources were kept, or one past the events a project keeps,
// keeps only its glyphs: it goes on being drawn, and its source says it is unknown.
TEST(StrokeReplay, PastTheEventsAProjectKeepsAStrokeKeepsItsGlyphs)
{
    if (kUnderAddressSanitizer)
        GTEST_SKIP() << kAtTheLimitsInRelease;
    auto project = MakeProject(800, 400);
    project->Press(Mouse(QPointF(10, 10), 0));
    for (std::int64_t i = 0; i <= kMaxStrokeEvents; ++i)
        project->MovePen(Mouse(QPointF(10 + double(i % 7) / 8, 10), i));
    project->DragTo(Mouse(QPointF(300, 10), kMaxStrokeEvents + 1));
    project->Release(Mouse(QPointF(300, 10), kMaxStrokeEvents + 2));
    EXPECT_EQ(project->GetArray().size(), 2u);
    EXPECT_FALSE(project->GetArray().Source().known);
    EXPECT_EQ(project->GetStrokeEventCount(), 0);

    project->Press(Mouse(QPointF(10, 50), 0));
    project->Release(Mouse(QPointF(10, 50), 1));
    EXPECT_EQ(project->GetArray().size(), 3u);
    EXPECT_FALSE(project->GetArray().Source().known) << "the rest of the stroke cannot be laid again either";
    ASSERT_TRUE(project->FinishArray());
    project->Press(Mouse(QPointF(10, 90), 0));
    project->Release(Mouse(QPointF(10, 90), 1));
    EXPECT_TRUE(project->GetArray().Source().known) << "the next stroke keeps its source again";
    ExpectSameGlyphs(project->GetArray(), LayStroke(project->GetArray().Source()));
}

} // namespace
} // namespace Zandrel::Testing
