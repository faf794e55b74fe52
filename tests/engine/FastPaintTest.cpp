// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/FastPaintScreen.h"
#include "engine/paint/TileGrid.h"
#include "engine/project/TProject.h"
#include "platform/graphics/Graphics.h"
#include "support/EngineFixtures.h"
#include "support/PixelCompare.h"

#include <QPainter>

#include <gtest/gtest.h>

namespace Zandrel {
namespace {

using namespace Testing;

// A finished stroke along the canvas, then a pending one across it.
void FinishedAndPending(TProject& project, Screen& screen)
{
    // The canvas is shown from x 120 to 420, so this stroke begins left of it and ends right of
    // it. The second drag is left unfinished: a caller that wants both strokes finished calls
    // FinishArray itself.
    screen.Drag({100, 200}, {500, 220}, 60);
    project.FinishArray();
    screen.Drag({300, 100}, {320, 400}, 90);
}

// Enough glyphs to be drawn again at another resolution on every core, tile by tile,
// in rows that hardly overlap: where glyphs pile up, the layers' rounding adds up.
void ManyGlyphsDrawnAgain(TProject& project, Screen& screen)
{
    Choose(project, EnumColorModeRandom);
    for (int i = 0; i < 24; ++i) {
        // This is the fixtures' Drag, which gets only the project: nothing reaches the screen
        // until the first PaintAll below. The rows lie 18 pixels apart, from y 30 to 444.
        Drag(project, {40, 30 + 18 * i}, {586, 30 + 18 * i}, 39);
        project.FinishArray();
    }
    // Going to half size and back makes the layers change resolution twice, with a whole paint at
    // each. The last row is then removed from layers that have been drawn again, not from those
    // first laid.
    project.ZoomAbout(0.5, QPoint(300, 200));
    screen.PaintAll();
    project.ZoomAbout(1.0, QPoint(300, 200));
    screen.PaintAll();
    project.RemoveLastArray();
    screen.PaintAll();
}

// Translucent glyphs that overlap one another, varied in size, angle, place and
// colour: rendered into the canvas, then in a finished and a pending stroke over
// them, undone and redone.
void VariedTranslucentGlyphs(TProject& project, Screen& screen)
{
    ChangeValues(project, [](TDrawingValues& values) {
        values.stroke.dynamics = TDynamics{{EnumPenSourceNone, 20, 100, 0}, {EnumPenSourcePressure, 25, 55, 0}, 40, 30, 6,
                                           30, 25};
    });
    UseSize(project, 30);
    screen.Drag({150, 120}, {450, 300}, -30);
    project.FinishArray();
    // A failed ASSERT leaves only this function. The test that called it goes on to its
    // comparisons, but is already marked as failed.
    ASSERT_TRUE(project.WriteArrays());
    screen.PaintAll();
    screen.Drag({100, 200}, {500, 220}, 40);
    project.FinishArray();
    screen.Paint(project.TakeChangedArea());
    screen.Drag({300, 100}, {320, 400}, 50);
    // The undo must clear the translucent glyphs from the screen without harming the finished
    // stroke beneath them, and the redo must lay them once: a glyph blended twice would come out
    // darker or denser than in the reference.
    screen.Undo();
    screen.Redo();
}

// Each case in each test family on screens of 1, 1.25, 1.5 and 2 device pixels per pixel, as desktops scale them.
class FastPaint : public testing::TestWithParam<std::tuple<PaintCase, QString, double>> {};

// Both the screen kept up to date piece by piece and a whole repaint show the
// picture that drawing every glyph again shows, at the screen's device resolution.
TEST_P(FastPaint, MatchesTheFullRedraw)
{
    const auto& [paintCase, family, ratio] = GetParam();
    const std::uint32_t seed = RandomSeed();
    // A failure prints the seed, so the same random colours can be asked for again through the
    // environment.
    SCOPED_TRACE("random colours from ZANDREL_TEST_SEED=" + std::to_string(seed));
    auto project = ProjectFor(paintCase, family, seed);
    // The constructor paints at once, so the steps change a picture already on the screen instead
    // of building the first one.
    Screen screen(*project, ratio);
    paintCase.steps(*project, screen);

    const QImage reference = PaintProject(*project, kScreen, ratio);
    // This comparison has to come before PaintAll, which would paint over any area the steps had
    // failed to report as changed. The allowance of 2 in a channel covers the rounding of blending
    // through layers instead of straight onto the picture.
    EXPECT_LE(MaxChannelDifference(screen.Image(), reference), 2) << "kept up to date";
    screen.PaintAll();
    EXPECT_LE(MaxChannelDifference(screen.Image(), reference), 2) << "repainted whole";
    // Two empty pictures would match as well, so the reference must hold something other than the
    // grey background.
    EXPECT_NE(InkBounds(reference, qRgb(128, 128, 128)), QRect());
}

// Combine runs each case with each family at each of the four ratios. The order of its arguments
// must stay that of the tuple in FastPaint, which the test and the naming function read by
// position.
INSTANTIATE_TEST_SUITE_P(
    Cases, FastPaint,
    testing::Combine(testing::Values(
        PaintCase{"pending_stroke_normal_modes",
                  [](TProject&, Screen& screen) { screen.Drag({100, 150}, {500, 200}, 80); }},
        PaintCase{"finished_under_pending_gradient_modes",
                  [](TProject& project, Screen& screen) {
                      Choose(project, EnumColorModeGradient);
                      Choose(project, EnumLineModeGradient);
                      screen.Drag({150, 120}, {450, 300}, -60);
                      project.FinishArray();
                      screen.PaintAll();
                      // The line mode changes between the strokes, so the finished and the pending
                      // one are laid under different settings and meet on the same screen.
                      Choose(project, EnumLineModeNormal);
                      screen.Drag({450, 120}, {150, 300}, 40);
                  }},
        PaintCase{"random_colours_begin_size_several_strokes",
                  [](TProject& project, Screen& screen) {
                      Choose(project, EnumColorModeRandom);
                      Choose(project, EnumLineModeBegin);
                      // Each pass finishes its stroke, so four finished strokes lie over one
                      // another, from the first starting at (100, 100) to the last starting at
                      // (220, 250).
                      for (int i = 0; i < 4; ++i) {
                          screen.Drag({100 + 40 * i, 100 + 50 * i}, {560 - 30 * i, 140 + 60 * i}, 30);
                          project.FinishArray();
                      }
                      screen.PaintAll();
                  }},
        PaintCase{"large_glyphs_across_the_canvas_edges",
                  [](TProject& project, Screen& screen) {
                      UseSize(project, 98);
                      // The drag runs from above and left of the shown canvas to below and right
                      // of it, so glyphs of this size are cut by its edges.
                      screen.Drag({40, 60}, {620, 420}, 0);
                      project.FinishArray();
                      screen.PaintAll();
                      screen.Drag({600, 60}, {60, 430}, 50);
                  }},
        PaintCase{"after_pans",
                  [](TProject& project, Screen& screen) {
                      screen.Drag({100, 100}, {400, 160}, 40);
                      // The stroke is still pending when the view moves, and the next drag adds to
                      // it, so one stroke holds glyphs laid before and after a pan. A pan shifts
                      // the whole picture, hence PaintAll and not just the changed area.
                      project.Move(37, -23);
                      screen.PaintAll();
                      screen.Drag({400, 300}, {100, 250}, -40);
                      project.FinishArray();
                      project.Move(-80, 41);
                      screen.PaintAll();
                      screen.Drag({200, 400}, {500, 380}, 20);
                  }},
        PaintCase{"after_remove_last_finished_text",
                  [](TProject& project, Screen& screen) {
                      FinishedAndPending(project, screen);
                      project.FinishArray();
                      screen.Drag({120, 300}, {520, 140}, 0);
                      project.FinishArray();
                      // Three strokes are finished by now. Removing the last must leave the two
                      // that it crossed as they were.
                      project.RemoveLastArray();
                      screen.PaintAll();
                  }},
        PaintCase{"after_cancel_text",
                  [](TProject& project, Screen& screen) {
                      FinishedAndPending(project, screen);
                      project.CancelArray();
                      screen.PaintAll();
                      // Nearly the same course as the cancelled stroke but bent the other way, so
                      // that anything left of the old glyphs would stand apart from the new ones.
                      screen.Drag({320, 100}, {340, 400}, -90);
                  }},
        PaintCase{"characters_without_a_font_or_without_ink",
                  [](TProject& project, Screen& screen) {
                      // The zero-width characters and the variation selector have no ink of their
                      // own, while the single letter e carries 400 combining accents and so makes
                      // one cluster of extreme length. The text also mixes several scripts that a
                      // test family need not cover.
                      SetText(project, QString::fromUtf8("नमस्ते क्ष\u200B\u200D\u2060\uFE0F😀H") +
                                           QStringLiteral("e") + QString(400, QChar(0x0301)) +
                                           QString::fromUtf8("নমস্কার வணக்கம்"));
                      screen.Drag({100, 120}, {500, 420}, 0);
                      project.FinishArray();
                      screen.Drag({520, 100}, {120, 300}, 60);
                  }},
        PaintCase{"after_render",
                  [](TProject& project, Screen& screen) {
                      FinishedAndPending(project, screen);
                      // The second stroke is still pending when the arrays are written here. The
                      // transparent case below finishes it first, so both ways into the canvas are
                      // covered.
                      ASSERT_TRUE(project.WriteArrays());
                      screen.PaintAll();
                      screen.Drag({500, 100}, {100, 400}, 30);
                      project.FinishArray();
                      screen.Paint(project.TakeChangedArea());
                      screen.Drag({100, 100}, {500, 400}, -30);
                  }},
        PaintCase{"transparent_canvas_pending_finished_rendered",
                  [](TProject& project, Screen& screen) {
                      FinishedAndPending(project, screen);
                      project.FinishArray();
                      ASSERT_TRUE(project.WriteArrays());
                      screen.PaintAll();
                      screen.Drag({500, 100}, {100, 400}, 30);
                      project.Move(-31, 17);
                      screen.PaintAll();
                      screen.Drag({150, 300}, {450, 120}, -40);
                  },
                  true},
        PaintCase{"undo_redo_of_drags_finish_and_remove",
                  [](TProject& project, Screen& screen) {
                      Choose(project, EnumLineModeBegin);
                      screen.Drag({100, 200}, {300, 220}, 60);
                      screen.Drag({300, 220}, {500, 120}, -40);
                      screen.Undo();
                      // Starts where the undone drag started but goes elsewhere, so glyphs wrongly
                      // kept from the undone one would show.
                      screen.Drag({300, 220}, {520, 320}, 30);
                      project.FinishArray();
                      screen.Drag({300, 100}, {320, 400}, 90);
                      project.FinishArray();
                      project.RemoveLastArray();
                      screen.Paint(project.TakeChangedArea());
                      // Three undos, a redo and an undo leave the history three steps behind its
                      // newest, and the next drag lays new glyphs from there.
                      screen.Undo();
                      screen.Undo();
                      screen.Undo();
                      screen.Redo();
                      screen.Undo();
                      screen.Drag({120, 300}, {520, 140}, 0);
                  }},
        PaintCase{"far_pans_between_strokes_then_undo_and_redo",
                  [](TProject& project, Screen& screen) {
                      FinishedAndPending(project, screen);
                      project.FinishArray();
                      // Far beyond the 640 × 480 area, so the earlier strokes leave the view
                      // entirely while another is laid. The opposite move below brings the view
                      // back exactly.
                      project.Move(-4000, -3000);
                      screen.PaintAll();
                      screen.Drag({100, 300}, {500, 200}, 40);
                      project.FinishArray();
                      project.Move(4000, 3000);
                      screen.PaintAll();
                      // These steps take back work done at two distant positions of the view, so
                      // the layers must follow changes to glyphs that are not shown as well as to
                      // those that are.
                      screen.Undo();
                      screen.Undo();
                      screen.Undo();
                      screen.Redo();
                      screen.Drag({120, 300}, {520, 140}, 0);
                      project.RemoveLastArray();
                      screen.Paint(project.TakeChangedArea());
                  }},
        PaintCase{"undo_redo_of_cancel_and_render",
                  [](TProject& project, Screen& screen) {
                      Choose(project, EnumColorModeGradient);
                      FinishedAndPending(project, screen);
                      project.CancelArray();
                      screen.Paint(project.TakeChangedArea());
                      // Takes back the cancelling, and the drag after it adds to the restored
                      // pending stroke.
                      screen.Undo();
                      screen.Drag({320, 400}, {560, 420}, -30);
                      project.FinishArray();
                      ASSERT_TRUE(project.WriteArrays());
                      screen.Paint(project.TakeChangedArea());
                      screen.Undo();
                      screen.Redo();
                      screen.Undo();
                      screen.Undo();
                      screen.Drag({150, 300}, {450, 120}, -40);
                  }},
        PaintCase{"undo_redo_of_render_on_a_transparent_canvas",
                  [](TProject& project, Screen& screen) {
                      screen.Drag({100, 200}, {500, 220}, 60);
                      project.FinishArray();
                      ASSERT_TRUE(project.WriteArrays());
                      screen.Paint(project.TakeChangedArea());
                      // Undo, redo and undo again end with the rendering taken back: the canvas
                      // must have its former transparent pixels, and the glyphs must show from the
                      // layers once more, not from both.
                      screen.Undo();
                      screen.Redo();
                      screen.Undo();
                      project.Move(-31, 17);
                      screen.PaintAll();
                      screen.Drag({150, 300}, {450, 120}, -40);
                  },
                  true},
        PaintCase{"varied_translucent_glyphs", VariedTranslucentGlyphs},
        PaintCase{"varied_translucent_glyphs_on_a_transparent_canvas", VariedTranslucentGlyphs, true},
        PaintCase{"many_glyphs_drawn_again_after_zooming", ManyGlyphsDrawnAgain},
        PaintCase{"many_glyphs_drawn_again_on_a_transparent_canvas", ManyGlyphsDrawnAgain, true},
        PaintCase{"letters_finished_under_pending",
                  [](TProject& project, Screen& screen) {
                      // Has to be chosen before the drag, as Screen::Drag reads the spacing mode
                      // to decide between following a path and laying glyph by glyph.
                      Choose(project, EnumSpacingModeLetters);
                      Choose(project, EnumColorModeGradient);
                      screen.Drag({100, 150}, {500, 200}, 80);
                      project.FinishArray();
                      screen.Paint(project.TakeChangedArea());
                      screen.Drag({150, 300}, {450, 120}, -40);
                      screen.Undo();
                      screen.Redo();
                  },
                  true}),
                     testing::ValuesIn(TestFamilies()), testing::Values(1.0, 1.25, 1.5, 2.0)),
    [](const testing::TestParamInfo<FastPaint::ParamType>& info) {
        const double ratio = std::get<2>(info.param);
        // GoogleTest accepts only letters, digits and underscores in these names, so the ratio is
        // written as a whole percentage: 1.25 becomes 125.
        return std::string(std::get<0>(info.param).name) + "_" + NameOf(std::get<1>(info.param)) + "_at_" +
               std::to_string(int(ratio * 100)) + "_percent";
    });

// The layers keep tiles only around what is shown: glyphs far apart, or far
// larger than the view, take memory for the tiles near the view, not for every
// tile they touch; what is shown is still what drawing every glyph shows.
TEST(LayerMemory, FollowsTheViewNotTheGlyphs)
{
    // Bytes in one tile, at four bytes a pixel. The bound below comes to 2 × 10 × 9 = 180 such
    // tiles.
    constexpr qint64 kTile = qint64(TileGrid::kTileSize) * TileGrid::kTileSize * 4;
    // For both layers, the tiles that a 640 × 480 view meets, wherever it lies, and three more on each side.
    const qint64 bound = 2 * qint64(4 + 6) * (3 + 6) * kTile;
    struct Case {
        const char* name;
        QString text;
        int size;
        int spacing;
    };
    // The scattered glyphs are small but 1024 apart, so their grid of 20 by 15 spans 19456 by
    // 14336 between the first and last places. The huge ones are rows of 64 full blocks that each
    // reach far past the view and pile up on one another.
    for (const Case& c : {Case{"scattered", QStringLiteral("a"), 14, 1024},
                          Case{"huge", QString(64, QChar(0x2588)), 200, 40}}) {
        SCOPED_TRACE(c.name);
        auto project = MakeProject(64, 48);
        UseFamily(*project, TestFamilies().front());
        Screen screen(*project);
        UseSize(*project, c.size);
        if (c.size == 200)
            Choose(*project, EnumLineModeBegin);
        for (int i = 0; i < 300; ++i) {
            SetText(*project, c.text);
            // Glyph 25 goes to column 5 of row 1. Each glyph is finished as a stroke of its own,
            // so there are 300 strokes to keep.
            project->AddToArray(100 + (i % 20) * c.spacing, 100 + (i / 20) * c.spacing);
            project->EndDrag();
            project->FinishArray();
        }
        screen.PaintAll();
        EXPECT_LE(project->GetLayerBytes(), bound);
        // The second move undoes the first, so the view ends where it began. The bound is checked
        // after each, as tiles kept from the place just left would add up.
        for (const QPoint far : {QPoint(-10 * c.spacing, -7 * c.spacing), QPoint(10 * c.spacing, 7 * c.spacing)}) {
            project->Move(far.x(), far.y());
            screen.PaintAll();
            EXPECT_LE(project->GetLayerBytes(), bound);
            EXPECT_LE(MaxChannelDifference(screen.Image(), PaintProject(*project, kScreen)), 2);
        }
        EXPECT_NE(InkBounds(screen.Image(), qRgb(128, 128, 128)), QRect());
    }
}

// Asked to paint far more than any screen, the layers keep the tiles of about a
// screen's width at a time, not of all that was painted, and the picture is still
// what drawing every glyph shows.
TEST(LayerMemory, APaintWiderThanAnyScreenKeepsAboutAScreensTiles)
{
    constexpr qint64 kTile = qint64(TileGrid::kTileSize) * TileGrid::kTileSize * 4;
    constexpr int kSpacing = 150;
    constexpr int kWidth = 80000;
    auto project = MakeProject(300, 200);
    UseFamily(*project, TestFamilies().front());
    SetText(*project, QString(kWidth / kSpacing, QLatin1Char('W')));
    // Lays 534 glyphs, at x from 20 to 79970, and finishes them as one stroke that is far wider
    // than the part whose tiles may be kept.
    for (int x = 20; x < kWidth; x += kSpacing)
        project->AddToArray(x, 100);
    project->FinishArray();
    // The whole width is asked for in one paint, so the layers must let tiles go while that paint
    // is still running. About 54 glyphs fit in 8192 pixels, a tenth of those laid.
    const QImage painted = PaintFromCaches(*project, QSize(kWidth, 200));
    // The glyphs within a screen's width and the layers' margins, each in at most two tiles.
    const qint64 bound = ((8192 + 6 * TileGrid::kTileSize) / kSpacing + 2) * 2 * kTile;
    EXPECT_LE(project->GetLayerBytes(), bound);
    EXPECT_LE(MaxChannelDifference(painted, PaintProject(*project, QSize(kWidth, 200))), 2);
}

// No difference at all is allowed here: with no glyphs laid there is no blending whose rounding
// would need an allowance.
TEST(FastPaintNew, ANewProjectShowsItsBlankCanvas)
{
    auto project = MakeProject(300, 200);
    Screen screen(*project);
    EXPECT_LE(MaxChannelDifference(screen.Image(), PaintProject(*project, kScreen)), 0);
}

TEST(FastRender, PutsThePixelsOfTheGlyphsDrawnDirectly)
{
    const std::uint32_t seed = RandomSeed();
    SCOPED_TRACE("random colours from ZANDREL_TEST_SEED=" + std::to_string(seed));
    auto project = MakeProject(400, 300);
    UseFamily(*project, TestFamilies().front());
    project->SetRandomSeed(seed);
    SetText(*project, QStringLiteral("Render me into the canvas, every letter."));
    Screen screen(*project);
    Choose(*project, EnumColorModeRandom);
    UseSize(*project, 40);
    // The view is neither moved nor zoomed in this test. The drag begins and ends outside the
    // canvas, which is 400 wide, so the rendering also has to cut glyphs at its edges.
    screen.Drag({-20, 40}, {420, 260}, 60);
    project->FinishArray();
    screen.Drag({30, 280}, {380, 20}, -40);
    project->FinishArray();
    screen.Drag({50, 150}, {350, 150}, 0);

    // Taken before WriteArrays, which changes the canvas. The strokes are read from the project
    // before it too, while they are still there to be drawn one by one.
    QImage expected = project->GetBitmap().copy();
    {
        // The inner block ends the painter before the picture is compared.
        QPainter painter(&expected);
        Graphics graphics(painter);
        graphics.SetTextRenderingAntiAlias();
        for (const Stroke& stroke : project->GetArrayList())
            for (TSymbol glyph : stroke)
                glyph.Draw(graphics, 0, 0);
    }
    ASSERT_TRUE(project->WriteArrays());
    EXPECT_LE(MaxChannelDifference(project->GetBitmap(), expected), 2);
    // The canvas starts white, so something else on it shows that glyphs did arrive and that the
    // match above is not one of two blank pictures.
    EXPECT_NE(InkBounds(project->GetBitmap(), qRgb(255, 255, 255)), QRect());
}

} // namespace
} // namespace Zandrel
