// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/files/TProjectFile.h"
#include "engine/paint/TileGrid.h"
#include "engine/project/TProject.h"
#include "platform/graphics/Graphics.h"
#include "support/EngineFixtures.h"
#include "support/PixelCompare.h"

#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>

namespace Zandrel {
namespace {

using namespace Testing;

const QSize kScreen(640, 480);

// A drawing area that, like a widget's backing store, keeps its pixels and
// repaints only the areas the project reports as changed.
class Screen {
public:
    explicit Screen(TProject& project, double ratio = 1.0)
        : m_project(project), m_image((QSizeF(kScreen) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied)
    {
        m_image.setDevicePixelRatio(ratio);
        PaintAll();
    }

    void PaintAll() { Paint(QRect(QPoint(0, 0), kScreen)); }

    // The first paint alone, before the drawing area has had time to draw again what it shows rough.
    void PaintFirst()
    {
        QPainter painter(&m_image);
        Graphics graphics(painter);
        m_project.Paint(graphics, QRect(QPoint(0, 0), kScreen));
    }

    void Paint(const QRect& area)
    {
        PaintUntilRefined(m_project, m_image, area);
    }

    void Lay(int x, int y)
    {
        m_project.AddToArray(x, y);
        Paint(m_project.TakeChangedArea());
    }

    // A drag along a curve, laying a glyph wherever the pointer is farther than the
    // spacing, or along its path in the Letters spacing.
    void Drag(QPoint from, QPoint to, double bend)
    {
        if (m_project.GetDrawingValues().stroke.spacingMode == EnumSpacingModeLetters) {
            m_project.StartPath(from);
            for (int step = 1; step <= 200; step += 7) {
                const double t = step / 200.0;
                m_project.ExtendPath(QPointF(from.x() + (to.x() - from.x()) * t,
                                             from.y() + (to.y() - from.y()) * t + bend * std::sin(t * 3.14159)));
                Paint(m_project.TakeChangedArea());
            }
            m_project.EndPath(to);
            Paint(m_project.TakeChangedArea());
            return;
        }
        Lay(from.x(), from.y());
        for (int step = 1; step <= 200; ++step) {
            const double t = step / 200.0;
            const QPoint at(qRound(from.x() + (to.x() - from.x()) * t),
                            qRound(from.y() + (to.y() - from.y()) * t + bend * std::sin(t * 3.14159)));
            if (m_project.GetOffsetFromLastPoint(at.x(), at.y()) > m_project.GetDistance())
                Lay(at.x(), at.y());
        }
        m_project.EndDrag();
    }

    void Undo()
    {
        m_project.GetHistory()->undo();
        Paint(m_project.TakeChangedArea());
    }

    void Redo()
    {
        m_project.GetHistory()->redo();
        Paint(m_project.TakeChangedArea());
    }

    const QImage& Image() const { return m_image; }

private:
    TProject& m_project;
    QImage m_image;
};

void Choose(TProject& project, EnumColorMode mode)
{
    ChangeValues(project, [mode](TDrawingValues& values) { values.colorMode = mode; });
}

void Choose(TProject& project, EnumLineMode mode)
{
    ChangeValues(project, [mode](TDrawingValues& values) { values.lineMode = mode; });
}

void Choose(TProject& project, EnumSpacingMode mode)
{
    ChangeValues(project, [mode](TDrawingValues& values) { values.stroke.spacingMode = mode; });
}

// A finished stroke along the canvas, then a pending one across it.
void FinishedAndPending(TProject& project, Screen& screen)
{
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
        Drag(project, {40, 30 + 18 * i}, {586, 30 + 18 * i}, 39);
        project.FinishArray();
    }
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
    ASSERT_TRUE(project.WriteArrays());
    screen.PaintAll();
    screen.Drag({100, 200}, {500, 220}, 40);
    project.FinishArray();
    screen.Paint(project.TakeChangedArea());
    screen.Drag({300, 100}, {320, 400}, 50);
    screen.Undo();
    screen.Redo();
}

struct PaintCase {
    const char* name;
    std::function<void(TProject&, Screen&)> steps;
    bool transparentCanvas = false;
};

// A 300 × 200 canvas, clear but for a half-transparent band, as an opened PNG can be.
std::unique_ptr<TProject> TransparentProject()
{
    QImage canvas(300, 200, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    QPainter painter(&canvas);
    painter.fillRect(40, 60, 220, 50, QColor(200, 30, 30, 120));
    painter.end();
    return std::make_unique<TProject>(canvas);
}

// The project a case starts on: the canvas, shown some way into the drawing area,
// a text to lay in the family, and random colours from the seed.
std::unique_ptr<TProject> ProjectFor(const PaintCase& paintCase, const QString& family, std::uint32_t seed)
{
    auto project = paintCase.transparentCanvas ? TransparentProject() : MakeProject(300, 200);
    project->Move(120, 91);
    UseFamily(*project, family);
    project->SetRandomSeed(seed);
    SetText(*project, QStringLiteral("Zandrel paints with text, letter by letter. "));
    return project;
}

// Each case in each test family on screens of 1, 1.25, 1.5 and 2 device pixels per pixel, as desktops scale them.
class FastPaint : public testing::TestWithParam<std::tuple<PaintCase, QString, double>> {};

// Both the screen kept up to date piece by piece and a whole repaint show the
// picture that drawing every glyph again shows, at the screen's device resolution.
TEST_P(FastPaint, MatchesTheFullRedraw)
{
    const auto& [paintCase, family, ratio] = GetParam();
    const std::uint32_t seed = RandomSeed();
    SCOPED_TRACE("random colours from ZANDREL_TEST_SEED=" + std::to_string(seed));
    auto project = ProjectFor(paintCase, family, seed);
    Screen screen(*project, ratio);
    paintCase.steps(*project, screen);

    const QImage reference = PaintProject(*project, kScreen, ratio);
    EXPECT_LE(MaxChannelDifference(screen.Image(), reference), 2) << "kept up to date";
    screen.PaintAll();
    EXPECT_LE(MaxChannelDifference(screen.Image(), reference), 2) << "repainted whole";
    EXPECT_NE(InkBounds(reference, qRgb(128, 128, 128)), QRect());
}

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
                      Choose(project, EnumLineModeNormal);
                      screen.Drag({450, 120}, {150, 300}, 40);
                  }},
        PaintCase{"random_colours_begin_size_several_strokes",
                  [](TProject& project, Screen& screen) {
                      Choose(project, EnumColorModeRandom);
                      Choose(project, EnumLineModeBegin);
                      for (int i = 0; i < 4; ++i) {
                          screen.Drag({100 + 40 * i, 100 + 50 * i}, {560 - 30 * i, 140 + 60 * i}, 30);
                          project.FinishArray();
                      }
                      screen.PaintAll();
                  }},
        PaintCase{"large_glyphs_across_the_canvas_edges",
                  [](TProject& project, Screen& screen) {
                      UseSize(project, 98);
                      screen.Drag({40, 60}, {620, 420}, 0);
                      project.FinishArray();
                      screen.PaintAll();
                      screen.Drag({600, 60}, {60, 430}, 50);
                  }},
        PaintCase{"after_pans",
                  [](TProject& project, Screen& screen) {
                      screen.Drag({100, 100}, {400, 160}, 40);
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
                      project.RemoveLastArray();
                      screen.PaintAll();
                  }},
        PaintCase{"after_cancel_text",
                  [](TProject& project, Screen& screen) {
                      FinishedAndPending(project, screen);
                      project.CancelArray();
                      screen.PaintAll();
                      screen.Drag({320, 100}, {340, 400}, -90);
                  }},
        PaintCase{"characters_without_a_font_or_without_ink",
                  [](TProject& project, Screen& screen) {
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
                      screen.Drag({300, 220}, {520, 320}, 30);
                      project.FinishArray();
                      screen.Drag({300, 100}, {320, 400}, 90);
                      project.FinishArray();
                      project.RemoveLastArray();
                      screen.Paint(project.TakeChangedArea());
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
                      project.Move(-4000, -3000);
                      screen.PaintAll();
                      screen.Drag({100, 300}, {500, 200}, 40);
                      project.FinishArray();
                      project.Move(4000, 3000);
                      screen.PaintAll();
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
        return std::string(std::get<0>(info.param).name) + "_" + NameOf(std::get<1>(info.param)) + "_at_" +
               std::to_string(int(ratio * 100)) + "_percent";
    });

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

// The layers keep tiles only around what is shown: glyphs far apart, or far
// larger than the view, take memory for the tiles near the view, not for every
// tile they touch; what is shown is still what drawing every glyph shows.
TEST(LayerMemory, FollowsTheViewNotTheGlyphs)
{
    constexpr qint64 kTile = qint64(TileGrid::kTileSize) * TileGrid::kTileSize * 4;
    // For both layers, the tiles that a 640 × 480 view meets, wherever it lies, and three more on each side.
    const qint64 bound = 2 * qint64(4 + 6) * (3 + 6) * kTile;
    struct Case {
        const char* name;
        QString text;
        int size;
        int spacing;
    };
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
            project->AddToArray(100 + (i % 20) * c.spacing, 100 + (i / 20) * c.spacing);
            project->EndDrag();
            project->FinishArray();
        }
        screen.PaintAll();
        EXPECT_LE(project->GetLayerBytes(), bound);
        for (const QPoint far : {QPoint(-10 * c.spacing, -7 * c.spacing), QPoint(10 * c.spacing, 7 * c.spacing)}) {
            project->Move(far.x(), far.y());
            screen.PaintAll();
            EXPECT_LE(project->GetLayerBytes(), bound);
            EXPECT_LE(MaxChannelDifference(screen.Image(), PaintProject(*project, kScreen)), 2);
        }
        EXPECT_NE(InkBounds(screen.Image(), qRgb(128, 128, 128)), QRect());
    }
}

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
    screen.Drag({-20, 40}, {420, 260}, 60);
    project->FinishArray();
    screen.Drag({30, 280}, {380, 20}, -40);
    project->FinishArray();
    screen.Drag({50, 150}, {350, 150}, 0);

    QImage expected = project->GetBitmap().copy();
    {
        QPainter painter(&expected);
        Graphics graphics(painter);
        graphics.SetTextRenderingAntiAlias();
        for (const Stroke& stroke : project->GetArrayList())
            for (TSymbol glyph : stroke)
                glyph.Draw(graphics, 0, 0);
    }
    ASSERT_TRUE(project->WriteArrays());
    EXPECT_LE(MaxChannelDifference(project->GetBitmap(), expected), 2);
    EXPECT_NE(InkBounds(project->GetBitmap(), qRgb(255, 255, 255)), QRect());
}

} // namespace
} // namespace Zandrel
