// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/project/TProject.h"
#include "support/EngineFixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <tuple>
#include <vector>

namespace Zandrel {
namespace {

using namespace Testing;

void UseStyle(TProject& project, EnumSpacingMode spacing, const TDynamics& dynamics)
{
    TDrawingValues values = project.GetDrawingValues();
    values.stroke.spacingMode = spacing;
    values.stroke.dynamics = dynamics;
    project.SetDrawingValues(values);
}

using Glyph = std::tuple<QString, int, int, float, float, QRgb>;

std::vector<Glyph> GlyphsOf(const Stroke& stroke)
{
    std::vector<Glyph> glyphs;
    for (const TSymbol& glyph : stroke)
        glyphs.emplace_back(glyph.GetSymbol(), glyph.GetX(), glyph.GetY(), glyph.GetAngle(), glyph.GetFont().GetSize(),
                            glyph.GetBrush().color().rgba());
    return glyphs;
}

// A pen pressed ever harder lays ever larger and more opaque glyphs; along the
// path, the larger glyphs are also set farther apart.
TEST(PenDynamics, RisingPressureGrowsTheGlyphsAndTheirOpacity)
{
    TDynamics dynamics;
    dynamics.size = {EnumPenSourcePressure, 20, 100, 0};
    dynamics.opacity = {EnumPenSourcePressure, 20, 100, 0};
    for (const EnumSpacingMode spacing : {EnumSpacingModeKerning, EnumSpacingModeLetters}) {
        SCOPED_TRACE(spacing == EnumSpacingModeKerning ? "kerning" : "letters");
        auto project = MakeProject(900, 300);
        SetText(*project, QString(60, QLatin1Char('o')));
        project->SetDrawingValues(TDrawingValues{TestFamilies()[0], 40, QColor(20, 40, 200), 12,
                                                                EnumColorModeNormal, EnumLineModeNormal});
        UseStyle(*project, spacing, dynamics);
        PenDrag(*project, {20, 150}, {880, 150}, 120, 0.2, 1.0);
        const Stroke& stroke = project->GetArray();
        ASSERT_GT(stroke.size(), 8u);
        for (std::size_t i = 1; i < stroke.size(); ++i) {
            EXPECT_GE(stroke[i].GetFont().GetSize(), stroke[i - 1].GetFont().GetSize()) << i;
            EXPECT_GE(stroke[i].GetBrush().color().alpha(), stroke[i - 1].GetBrush().color().alpha()) << i;
        }
        EXPECT_NEAR(stroke.front().GetFont().GetSize(), 40 * 0.36, 40 * 0.05) << "pressure 0.2 gives 36 %";
        EXPECT_NEAR(stroke.back().GetFont().GetSize(), 40.0, 40 * 0.05);
        EXPECT_NEAR(stroke.front().GetBrush().color().alpha(), 255 * 0.36, 255 * 0.05);
        EXPECT_EQ(stroke.back().GetBrush().color().rgb(), QColor(20, 40, 200).rgb());
        if (spacing == EnumSpacingModeLetters) {
            const int firstGap = stroke[2].GetX() - stroke[1].GetX();
            const int lastGap = stroke.back().GetX() - stroke[stroke.size() - 2].GetX();
            EXPECT_GT(lastGap, firstGap * 2) << "the letters' widths space them";
        }
    }
}

// A stroke's variation comes from its own seed: the same again for the same
// seed, after undo and redo, and with a pen or a mouse alike when only jitter is
// on; moved across the path, glyphs still turn along the path; with every dynamic
// off, glyphs are laid exactly as without any.
TEST(PenDynamics, VariationIsTheStrokesOwn)
{
    TDynamics jitter;
    jitter.sizeJitter = 30;
    jitter.angleJitter = 25;
    jitter.offsetJitter = 8;
    jitter.hueJitter = 20;
    jitter.lightnessJitter = 20;
    TDynamics across;
    across.offsetJitter = 8;
    const auto lay = [](EnumSpacingMode spacing, const TDynamics& dynamics, std::uint32_t seed, bool pen) {
        auto project = MakeProject(600, 400);
        UseFamily(*project, TestFamilies()[0]);
        SetText(*project, QStringLiteral("Every glyph its own, every stroke its seed."));
        project->SetRandomSeed(seed);
        UseStyle(*project, spacing, dynamics);
        if (pen)
            PenDrag(*project, {30, 60}, {560, 340}, 60, 0.5, 0.5);
        else
            Drag(*project, {30, 60}, {560, 340}, 60);
        return project;
    };
    for (const EnumSpacingMode spacing : {EnumSpacingModeKerning, EnumSpacingModeLetters}) {
        SCOPED_TRACE(spacing == EnumSpacingModeKerning ? "kerning" : "letters");
        auto project = lay(spacing, jitter, 7, true);
        const std::vector<Glyph> laid = GlyphsOf(project->GetArray());
        ASSERT_GT(laid.size(), 10u);
        EXPECT_EQ(GlyphsOf(lay(spacing, jitter, 7, false)->GetArray()), laid);
        EXPECT_NE(GlyphsOf(lay(spacing, jitter, 8, true)->GetArray()), laid);
        project->GetHistory()->undo();
        project->GetHistory()->redo();
        EXPECT_EQ(GlyphsOf(project->GetArray()), laid);

        const std::vector<Glyph> plain = GlyphsOf(lay(spacing, TDynamics(), 7, false)->GetArray());
        EXPECT_EQ(GlyphsOf(lay(spacing, TDynamics(), 7, true)->GetArray()), plain);
        const std::vector<Glyph> moved = GlyphsOf(lay(spacing, across, 7, false)->GetArray());
        ASSERT_EQ(moved.size(), plain.size());
        int apart = 0;
        for (std::size_t i = 0; i < plain.size(); ++i) {
            EXPECT_EQ(std::get<3>(moved[i]), std::get<3>(plain[i])) << "glyph " << i << " turns along the path";
            const double distance = std::hypot(std::get<1>(moved[i]) - std::get<1>(plain[i]),
                                               std::get<2>(moved[i]) - std::get<2>(plain[i]));
            EXPECT_LE(distance, 8.5) << i;
            apart += distance > 1.0;
        }
        EXPECT_GT(apart, int(plain.size()) / 2);
    }
}

// A pen's samples stay with the glyphs laid after them, in order and all of
// them, through undo and redo; a mouse's are not kept; a pen that moves on
// without laying a glyph keeps a bounded number.
TEST(PenTrace, APensWayIsKeptWithItsGlyphs)
{
    for (const EnumSpacingMode spacing : {EnumSpacingModeKerning, EnumSpacingModeLetters}) {
        SCOPED_TRACE(spacing == EnumSpacingModeKerning ? "kerning" : "letters");
        auto project = MakeProject(600, 300);
        UseStyle(*project, spacing, TDynamics());
        project->ZoomAbout(2.0, QPoint(0, 0));
        PenDrag(*project, {20, 100}, {580, 160}, 70, 0.25, 0.75);
        TPenTrace whole;
        for (const TSymbol& glyph : project->GetArray())
            whole.insert(whole.end(), glyph.GetTrace().begin(), glyph.GetTrace().end());
        ASSERT_EQ(whole.size(), 71u) << "every sample, the press's and the last move's included";
        using Point = TPenTracePoint;
        for (std::size_t i = 0; i < whole.size(); ++i) {
            EXPECT_EQ(whole[i].time, std::int32_t(i * 8)) << i;
            EXPECT_NEAR(whole[i].pressure, (0.25 + 0.5 * i / 70.0) * Point::kPressureUnits, 1.0) << i;
        }
        // In canvas pixels: the view is zoomed to 200 %.
        EXPECT_EQ(whole.front().x, 10 * Point::kPerPixel);
        EXPECT_EQ(whole.back().y, 80 * Point::kPerPixel);
        EXPECT_FALSE(project->GetArray().front().GetTrace().empty());
        const auto traces = [&project] {
            std::vector<TPenTrace> all;
            for (const TSymbol& glyph : project->GetArray())
                all.push_back(glyph.GetTrace());
            return all;
        };
        const std::vector<TPenTrace> before = traces();
        project->GetHistory()->undo();
        project->GetHistory()->redo();
        EXPECT_EQ(traces(), before);

        Drag(*project, {20, 200}, {580, 260}, 70);
        const Stroke& stroke = project->GetArray();
        for (std::size_t i = before.size(); i < stroke.size(); ++i)
            EXPECT_TRUE(stroke[i].GetTrace().empty()) << "a mouse's glyph " << i;
    }
    // Along the path, a pen held in place lays its glyph only at the release.
    auto project = MakeProject(100, 100);
    UseStyle(*project, EnumSpacingModeLetters, TDynamics());
    PenDrag(*project, {50, 50}, {50, 50}, 100'000, 0.5, 0.5);
    ASSERT_EQ(project->GetArray().size(), 1u);
    EXPECT_EQ(project->GetArray().front().GetTrace().size(), TProject::kMaxTraceBetweenGlyphs);
}

} // namespace
} // namespace Zandrel
