// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/files/TProjectFile.h"
#include "engine/project/TProject.h"
#include "support/EngineFixtures.h"

#include <QFontDatabase>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

namespace Zandrel {
namespace {

using namespace Testing;

using GlyphState = std::tuple<QString, int, int, float, QString, float, QRgb, float, QPoint, TPenTrace>;

std::vector<GlyphState> StateOf(const Stroke& stroke)
{
    std::vector<GlyphState> glyphs;
    for (const TSymbol& glyph : stroke)
        glyphs.emplace_back(glyph.GetSymbol(), glyph.GetX(), glyph.GetY(), glyph.GetAngle(),
                            glyph.GetFont().GetFamily(), glyph.GetFont().GetSize(), glyph.GetBrush().color().rgba(),
                            glyph.GetTurn(), glyph.GetShift(), glyph.GetTrace());
    return glyphs;
}

// Everything of a project that its file keeps.
struct Kept {
    QImage canvas;
    std::vector<GlyphState> pending;
    std::vector<std::vector<GlyphState>> finished;
    TDrawingValues settings;
    std::tuple<QPoint, std::int32_t, float, float, std::uint32_t> continuation;
    std::tuple<QPoint, double> view;

    bool operator==(const Kept&) const = default;
};

Kept KeptOf(TProject& project)
{
    const TProject::Continuation c = project.GetContinuation();
    Kept kept{project.GetBitmap(),
              StateOf(project.GetArray()),
              {},
              project.GetDrawingValues(),
              {c.lastPoint, c.lastBrush, c.distance, c.lineSizeFactor, c.seed},
              {project.GetView().GetOrigin(), project.GetView().GetZoom()}};
    for (const Stroke& stroke : project.GetArrayList())
        kept.finished.push_back(StateOf(stroke));
    return kept;
}

// Every dynamic and every variation on. Without a pen, pressure reads the pointer's speed.
TDynamics EveryDynamic()
{
    return TDynamics{{EnumPenSourcePressure, 40, 160, 30}, {EnumPenSourceSpeed, 90, 30, -20}, 25, 15, 6, 20, 15};
}

// The drawing area the projects are shown in, as large as their canvas.
const QSize kScreen(400, 300);

struct RoundTrip {
    const char* name;
    const char* family;
    EnumColorMode colorMode;
    EnumLineMode sizeMode;
    bool transparent;
    double zoom;
    TStrokeStyle stroke{};
    // Drawn with a pen, whose samples the glyphs keep.
    bool pen = false;
};

class ProjectRoundTrip : public testing::TestWithParam<RoundTrip> {};

// A project opened from its file is the project that was saved: canvas, strokes
// pending and finished, settings, where the pending stroke goes on, and the view;
// its history is empty, and it shows, continues and removes strokes as the original.
TEST_P(ProjectRoundTrip, OpensAsItWasSaved)
{
    const RoundTrip& c = GetParam();
    // A family that is not installed is not offered: the project keeps the one it has.
    const QString named = QString::fromLatin1(c.family);
    const QString family = QFontDatabase::hasFamily(named) ? named : DefaultDrawingValues().family;
    auto original = SmallCanvas(c.transparent, family);
    // The same strokes every run: the glyphs' variation comes from their strokes' seeds.
    original->SetRandomSeed(2026);
    SetText(*original, QStringLiteral("Projects keep every stroke, ünïcödé, 字 and 😀 too. "));
    original->SetDrawingValues(TDrawingValues{family, 25, QColor(200, 30, 90), 7, c.colorMode, c.sizeMode, c.stroke});
    original->ZoomAbout(c.zoom, QPoint(130, 70));
    const auto drag = [&c](TProject& project, QPoint from, QPoint to) {
        if (c.pen)
            PenDrag(project, from, to, 12, 0.3, 0.9);
        else
            Drag(project, from, to, 12);
    };
    drag(*original, {20, 40}, {300, 80});
    original->FinishArray();
    ASSERT_TRUE(original->WriteArrays());
    drag(*original, {30, 250}, {390, 30});
    original->FinishArray();
    drag(*original, {60, 120}, {340, 200});
    original->FinishArray();
    drag(*original, {100, 20}, {120, 290});

    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("picture.zandrel"));
    ASSERT_TRUE(TProjectFile::Save(*original, file));
    EXPECT_FALSE(original->IsModified());
    Result<TProjectFile::Opened> opened = TProjectFile::Open(file);
    ASSERT_TRUE(opened) << opened.ErrorMessage().toStdString();
    EXPECT_TRUE(opened.Value().replacedFamilies.isEmpty());
    TProject& reopened = *opened.Value().project;

    EXPECT_TRUE(KeptOf(reopened) == KeptOf(*original));
    EXPECT_EQ(reopened.GetHistory()->count(), 0);
    EXPECT_FALSE(reopened.IsModified());
    EXPECT_EQ(PaintProject(reopened, kScreen), PaintProject(*original, kScreen));
    for (const double ratio : {1.0, 1.5, 2.0})
        EXPECT_LE(
            MaxChannelDifference(PaintFromCaches(reopened, kScreen, ratio), PaintProject(reopened, kScreen, ratio)), 2)
            << "at ratio " << ratio;

    // Random colours are drawn anew for every glyph, so only the other modes continue identically.
    if (c.colorMode != EnumColorModeRandom) {
        // The "Text" window's text is not the project's: both go on with the same.
        SetText(*original, QStringLiteral("Going on. "));
        SetText(reopened, QStringLiteral("Going on. "));
        drag(*original, {120, 290}, {380, 280});
        drag(reopened, {120, 290}, {380, 280});
        EXPECT_TRUE(KeptOf(reopened) == KeptOf(*original)) << "the pending stroke goes on as it would have";
    }
    original->RemoveLastArray();
    reopened.RemoveLastArray();
    EXPECT_EQ(reopened.GetArrayList().size(), 1u);
    EXPECT_EQ(PaintProject(reopened, kScreen), PaintProject(*original, kScreen));
    EXPECT_LE(MaxChannelDifference(PaintFromCaches(reopened, kScreen), PaintProject(reopened, kScreen)), 2);

    // Render and its undo right after opening, before the picture was ever shown, as after.
    Result<TProjectFile::Opened> unshown = TProjectFile::Open(file);
    Result<TProjectFile::Opened> shown = TProjectFile::Open(file);
    ASSERT_TRUE(unshown && shown);
    TProject& first = *unshown.Value().project;
    TProject& second = *shown.Value().project;
    PaintFromCaches(second, kScreen);
    ASSERT_TRUE(first.WriteArrays());
    ASSERT_TRUE(second.WriteArrays());
    EXPECT_LE(MaxChannelDifference(PaintProject(first, kScreen), PaintProject(second, kScreen)), 2);
    EXPECT_LE(MaxChannelDifference(PaintFromCaches(first, kScreen), PaintProject(first, kScreen)), 2);
    first.GetHistory()->undo();
    second.GetHistory()->undo();
    EXPECT_EQ(first.GetArrayList().size(), 2u);
    EXPECT_EQ(PaintProject(first, kScreen), PaintProject(second, kScreen));
    EXPECT_LE(MaxChannelDifference(PaintFromCaches(first, kScreen), PaintProject(first, kScreen)), 2);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, ProjectRoundTrip,
    testing::Values(
        RoundTrip{"normal_opaque", "DejaVu Sans", EnumColorModeNormal, EnumLineModeNormal, false, 1.0},
        RoundTrip{"gradient_begin_transparent", "Liberation Serif", EnumColorModeGradient, EnumLineModeBegin, true, 1.0},
        RoundTrip{"random_gradient_opaque", "Liberation Serif", EnumColorModeRandom, EnumLineModeGradient, false, 1.0},
        RoundTrip{"gradient_gradient_transparent_zoomed", "DejaVu Sans", EnumColorModeGradient, EnumLineModeGradient,
                  true, 0.5},
        RoundTrip{"normal_begin_zoomed_in", "Liberation Serif", EnumColorModeNormal, EnumLineModeBegin, false, 3.0},
        RoundTrip{"letters_gradient_transparent", "DejaVu Sans", EnumColorModeGradient, EnumLineModeNormal, true, 1.0,
                  TStrokeStyle{EnumSpacingModeLetters, 12, 30, true}},
        RoundTrip{"letters_begin_zoomed", "Liberation Serif", EnumColorModeNormal, EnumLineModeBegin, false, 1.5,
                  TStrokeStyle{EnumSpacingModeLetters, -20, 0, false}},
        RoundTrip{"dynamics_gradient_transparent", "DejaVu Sans", EnumColorModeGradient, EnumLineModeBegin, true, 1.0,
                  TStrokeStyle{EnumSpacingModeKerning, 0, 0, false, EveryDynamic()}, true},
        RoundTrip{"letters_dynamics_zoomed", "Liberation Serif", EnumColorModeNormal, EnumLineModeGradient, false,
                  1.5, TStrokeStyle{EnumSpacingModeLetters, 5, 20, true, EveryDynamic()}, true}),
    [](const testing::TestParamInfo<RoundTrip>& info) { return std::string(info.param.name); });

} // namespace
} // namespace Zandrel
