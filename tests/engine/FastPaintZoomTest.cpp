// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/FastPaintScreen.h"
#include "engine/files/TProjectFile.h"
#include "engine/project/TProject.h"
#include "support/EngineFixtures.h"
#include "support/PixelCompare.h"

#include <gtest/gtest.h>

#include <optional>

namespace Zandrel {
namespace {

using namespace Testing;

// Zoomed views: kept up to date as glyphs are laid, finished, rendered, undone and
// panned, the screen shows what drawing every glyph again at that zoom shows. At
// 25 % the glyphs are rasterised a quarter size, at 400 % at the screen's
// resolution and magnified: the same pixels. Between the halvings the layers are
// resampled tile by tile, so where glyphs overlap and at tile edges a few pixels
// may differ by an anti-aliasing step; a glyph missing or left behind would differ
// by far more, over hundreds of pixels.
class FastPaintZoomed : public testing::TestWithParam<std::tuple<PaintCase, QString, double, double>> {};

TEST_P(FastPaintZoomed, MatchesTheFullRedraw)
{
    const auto& [paintCase, family, zoom, ratio] = GetParam();
    const std::uint32_t seed = RandomSeed();
    SCOPED_TRACE("random colours from ZANDREL_TEST_SEED=" + std::to_string(seed));
    auto project = ProjectFor(paintCase, family, seed);
    Screen screen(*project, ratio);
    screen.Drag({140, 130}, {330, 180}, 30);
    project->ZoomAbout(zoom, QPoint(170, 140));
    screen.PaintAll();
    paintCase.steps(*project, screen);

    const bool halving = zoom == 4.0 || zoom == 0.25;
    const int fewPixels = screen.Image().width() * screen.Image().height() / 1000;
    auto expectMatch = [&](const QImage& reference, const char* how) {
        if (halving) {
            EXPECT_LE(MaxChannelDifference(screen.Image(), reference), 2) << how;
            return;
        }
        EXPECT_LE(PixelsApart(screen.Image(), reference), fewPixels) << how;
        EXPECT_EQ(PixelsApart(screen.Image(), reference, 32), 0) << how;
    };
    const QImage reference = PaintProject(*project, kScreen, ratio);
    expectMatch(reference, "kept up to date");
    screen.PaintAll();
    expectMatch(reference, "repainted whole");
    EXPECT_NE(InkBounds(reference, qRgb(128, 128, 128)), QRect());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FastPaintZoomed,
    testing::Combine(testing::Values(
        PaintCase{"draw_finish_and_draw_across",
                  [](TProject& project, Screen& screen) {
                      screen.Drag({60, 300}, {600, 260}, 60);
                      project.FinishArray();
                      screen.Drag({300, 40}, {340, 440}, -80);
                  }},
        PaintCase{"render_undo_and_pan",
                  [](TProject& project, Screen& screen) {
                      Choose(project, EnumColorModeGradient);
                      UseSize(project, 40);
                      screen.Drag({80, 100}, {560, 380}, 40);
                      project.FinishArray();
                      ASSERT_TRUE(project.WriteArrays());
                      screen.Paint(project.TakeChangedArea());
                      screen.Undo();
                      screen.Redo();
                      project.Move(-37, 23);
                      screen.PaintAll();
                      screen.Drag({500, 80}, {100, 400}, 0);
                  },
                  true},
        PaintCase{"letters_draw_finish_and_draw_across",
                  [](TProject& project, Screen& screen) {
                      Choose(project, EnumSpacingModeLetters);
                      screen.Drag({60, 300}, {600, 260}, 60);
                      project.FinishArray();
                      screen.Drag({300, 40}, {340, 440}, -80);
                  }},
        PaintCase{"back_to_100_percent_and_again",
                  [](TProject& project, Screen& screen) {
                      const double zoom = project.GetView().GetZoom();
                      project.ZoomAbout(1.0, QPoint(320, 240));
                      screen.PaintAll();
                      screen.Drag({100, 300}, {500, 300}, 50);
                      project.FinishArray();
                      project.ZoomAbout(zoom, QPoint(400, 100));
                      screen.PaintAll();
                      screen.Drag({200, 60}, {260, 420}, 30);
                      project.RemoveLastArray();
                      screen.Paint(project.TakeChangedArea());
                  }}),
                     testing::ValuesIn(TestFamilies()), testing::Values(0.25, 4.0, 0.67, 1.5, 0.1, 32.0),
                     testing::Values(1.0, 1.5, 2.0)),
    [](const testing::TestParamInfo<FastPaintZoomed::ParamType>& info) {
        const int zoom = int(std::get<2>(info.param) * 100);
        const int ratio = int(std::get<3>(info.param) * 100);
        return std::string(std::get<0>(info.param).name) + "_" + NameOf(std::get<1>(info.param)) + "_zoom_" +
               std::to_string(zoom) + "_at_" + std::to_string(ratio) + "_percent";
    });

// A 300 × 200 canvas: at 25 % on a screen of 1.5 device pixels per pixel its right
// edge meets a device pixel half.
std::unique_ptr<TProject> OverlappingStrokes()
{
    auto project = MakeProject(300, 200);
    project->Move(120, 91);
    UseFamily(*project, TestFamilies().front());
    SetText(*project, QStringLiteral("Zandrel paints with text, letter by letter. "));
    return project;
}

// Six finished strokes that cross one another, and a pending one across them.
void DrawOverlappingStrokes(TProject& project, Screen& screen)
{
    for (int i = 0; i < 6; ++i) {
        screen.Drag({20 + 9 * i, 40 + 20 * i}, {560, 300 - 25 * i}, 30);
        project.FinishArray();
    }
    screen.Drag({100, 380}, {420, 60}, -40);
}

// Zooming out past a halving, the first paint shows the layers halved from their
// own tiles: no glyph missing or left behind, only a little darker where glyphs
// overlap. Whatever is done before those tiles are drawn again from the glyphs,
// and undone and redone after, ends as drawing every glyph shows it.
struct RoughCase {
    const char* name;
    std::function<void(TProject&, Screen&)> action;
};

// A command of the project, then a paint of what it changed.
template <typename Done>
RoughCase Command(const char* name, Done (TProject::*command)())
{
    return RoughCase{name, [command](TProject& project, Screen& screen) {
                         (project.*command)();
                         screen.Paint(project.TakeChangedArea());
                     }};
}

class FastPaintRough : public testing::TestWithParam<std::tuple<RoughCase, double>> {};

TEST_P(FastPaintRough, EndsAsTheFullRedraw)
{
    const auto& [roughCase, ratio] = GetParam();
    auto project = OverlappingStrokes();
    Screen screen(*project, ratio);
    DrawOverlappingStrokes(*project, screen);
    project->ZoomAbout(0.5, QPoint(320, 240));
    screen.PaintFirst();
    ASSERT_TRUE(project->IsRefining());
    const QImage firstReference = PaintProject(*project, kScreen, ratio);
    EXPECT_GT(MaxChannelDifference(screen.Image(), firstReference), 2) << "the glyphs overlap where halved";
    EXPECT_EQ(PixelsApart(screen.Image(), firstReference, 96), 0);

    roughCase.action(*project, screen);
    screen.PaintAll();
    EXPECT_LE(MaxChannelDifference(screen.Image(), PaintProject(*project, kScreen, ratio)), 2) << "after";
    screen.Undo();
    EXPECT_LE(MaxChannelDifference(screen.Image(), PaintProject(*project, kScreen, ratio)), 2) << "undone";
    screen.Redo();
    EXPECT_LE(MaxChannelDifference(screen.Image(), PaintProject(*project, kScreen, ratio)), 2) << "redone";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FastPaintRough,
    testing::Combine(
        testing::Values(RoughCase{"nothing", [](TProject&, Screen&) {}},
                        RoughCase{"lay", [](TProject&, Screen& screen) { screen.Drag({140, 60}, {300, 90}, 10); }},
                        Command("finish", &TProject::FinishArray),
                        Command("cancel", &TProject::CancelArray),
                        Command("remove_last", &TProject::RemoveLastArray),
                        RoughCase{"render",
                                  [](TProject& project, Screen& screen) {
                                      ASSERT_TRUE(project.WriteArrays());
                                      screen.Paint(project.TakeChangedArea());
                                  }},
                        RoughCase{"undo", [](TProject&, Screen& screen) { screen.Undo(); }},
                        RoughCase{"zoom_out_again",
                                  [](TProject& project, Screen& screen) {
                                      project.ZoomAbout(0.25, QPoint(200, 100));
                                      screen.PaintFirst();
                                      screen.Lay(300, 200);
                                  }},
                        RoughCase{"zoom_back_in",
                                  [](TProject& project, Screen& screen) {
                                      project.ZoomAbout(1.0, QPoint(320, 240));
                                      screen.PaintFirst();
                                      screen.Drag({60, 60}, {200, 80}, 10);
                                  }}),
        testing::Values(1.0, 1.5, 2.0)),
    [](const testing::TestParamInfo<FastPaintRough::ParamType>& info) {
        return std::string(std::get<0>(info.param).name) + "_at_" +
               std::to_string(int(std::get<1>(info.param) * 100)) + "_percent";
    });

// Render takes the finished layer's pixels when they are at the canvas's resolution
// (at 50 % on a screen of twice the pixels): rough ones never reach the canvas.
TEST(FastPaintRough, RenderPutsTheGlyphsOwnPixels)
{
    auto zoomedOut = OverlappingStrokes();
    Screen doubled(*zoomedOut, 2.0);
    DrawOverlappingStrokes(*zoomedOut, doubled);
    zoomedOut->ZoomAbout(0.5, QPoint(320, 240));
    doubled.PaintFirst();
    ASSERT_TRUE(zoomedOut->IsRefining());
    ASSERT_TRUE(zoomedOut->WriteArrays());

    auto actualSize = OverlappingStrokes();
    Screen single(*actualSize);
    DrawOverlappingStrokes(*actualSize, single);
    ASSERT_TRUE(actualSize->WriteArrays());
    EXPECT_LE(MaxChannelDifference(zoomedOut->GetBitmap(), actualSize->GetBitmap()), 2);
}

// A pending stroke across the view, halved in the middle of a pen's drag: its glyphs'
// places are noted where an autosave's snapshot shares them, the drag's end gives
// the pen's last samples to the last glyph, which moves the stroke's glyphs away
// from the snapshot's, and the snapshot goes before the rest is drawn again.
TEST(FastPaintRough, EndingADragWhileASnapshotSharesThePendingStrokeEndsAsTheFullRedraw)
{
    auto project = MakeProject(640, 480);
    UseFamily(*project, TestFamilies().front());
    SetText(*project, QStringLiteral("Zandrel paints with text, letter by letter. "));
    Screen screen(*project, 2.0);
    for (int row = 0; row < 8; ++row)
        screen.Drag({20, 30 + 60 * row}, {620, 40 + 60 * row}, 10);
    project->StartPen(TPenSample{QPointF(630, 470), 0, 0.5, std::nullopt});
    ASSERT_TRUE(project->AddToArray(630, 470));
    project->ZoomAbout(0.5, QPoint(320, 240));
    screen.PaintFirst();
    std::optional<TProjectFile::Snapshot> snapshot = TProjectFile::Take(*project);
    project->RefineSome();
    ASSERT_TRUE(project->IsRefining());
    project->MovePen(TPenSample{QPointF(632, 471), 16, 0.6, std::nullopt});
    project->EndDrag();
    snapshot.reset();
    screen.Paint(project->TakeChangedArea());
    screen.PaintAll();
    EXPECT_LE(MaxChannelDifference(screen.Image(), PaintProject(*project, kScreen, 2.0)), 2);
}

} // namespace
} // namespace Zandrel
