// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/document/TView.h"
#include "engine/paint/TCanvasLevels.h"
#include "support/EngineFixtures.h"

#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>

namespace Zandrel {
namespace {

using namespace Testing;

// Zooming about the origin itself leaves it in place, because the canvas point under it is (0, 0),
// so a test gets the exact origin it asks for at any zoom within the limits.
TView ViewAt(QPoint origin, double zoom)
{
    TView view;
    view.Move(origin);
    return view.ZoomedAbout(zoom, origin);
}

// The one place where pointer positions become canvas points: the canvas point
// nearest the pointer, whatever the zoom and the view offset.
TEST(ViewMapping, PointerToCanvas)
{
    struct Case {
        double zoom;
        QPoint origin;
        QPoint pointer;
        QPoint canvas;
    };
    // Each expected point is (pointer - origin) / zoom, rounded to the nearest whole number with
    // halves going up: at zoom 4, pointer 41 gives 10.25 and so 10, while 42 gives 10.5 and so 11.
    // At zoom 32 the step from 7 to 8 falls between 15 and 16 pixels past point 7.
    const Case cases[] = {
        {1.0, {0, 0}, {10, 20}, {10, 20}},      {1.0, {120, -91}, {10, 20}, {-110, 111}},
        {4.0, {0, 0}, {41, 81}, {10, 20}},      {4.0, {0, 0}, {42, 82}, {11, 21}},
        {4.0, {-400, 8}, {0, 8}, {100, 0}},      {0.25, {0, 0}, {10, 20}, {40, 80}},
        {0.25, {100, 50}, {0, 0}, {-400, -200}}, {0.01, {0, 0}, {100, 100}, {10000, 10000}},
        {32.0, {5, 5}, {5 + 32 * 7 + 15, 5}, {7, 0}}, {32.0, {5, 5}, {5 + 32 * 7 + 16, 5}, {8, 0}},
        {1.5, {3, 0}, {18, 0}, {10, 0}},         {0.67, {0, 0}, {67, 134}, {100, 200}},
    };
    for (const Case& c : cases) {
        const TView view = ViewAt(c.origin, c.zoom);
        EXPECT_EQ(view.ToCanvas(c.pointer), c.canvas) << c.zoom << " " << c.pointer.x() << "," << c.pointer.y();
        // The view draws that point within half a zoomed pixel of the pointer.
        const QPointF drawn = QPointF(c.origin) + QPointF(c.canvas) * c.zoom;
        // Rounding to a canvas point moves it by up to half a canvas unit, which is zoom / 2 on
        // screen; pointer 42 at zoom 4 is drawn at 44, 2 pixels off.
        EXPECT_LE(std::abs(drawn.x() - c.pointer.x()), c.zoom / 2 + 0.5) << c.zoom;
        EXPECT_LE(std::abs(drawn.y() - c.pointer.y()), c.zoom / 2 + 0.5) << c.zoom;
    }
}

TEST(ViewMapping, ZoomKeepsTheAnchorAndStaysWithinLimits)
{
    const TView start = ViewAt(QPoint(37, -23), 1.0);
    const QPoint anchor(300, 200);
    const QPoint under = start.ToCanvas(anchor);
    for (const double zoom : {0.01, 0.08, 0.33, 0.67, 1.5, 4.0, 12.0, 32.0}) {
        // Each zoom starts again from the same view, so rounding errors cannot add up. At 1.5 the
        // point (263, 223) under the anchor needs an origin of (-94.5, -134.5), and a whole-pixel
        // origin misses that by exactly the half pixel allowed.
        const TView zoomed = start.ZoomedAbout(zoom, anchor);
        const QPointF drawn = QPointF(zoomed.GetOrigin()) + QPointF(under) * zoom;
        EXPECT_LE(std::abs(drawn.x() - anchor.x()), 0.5) << zoom;
        EXPECT_LE(std::abs(drawn.y() - anchor.y()), 0.5) << zoom;
    }
    TView view = start;
    // The limit has to be met exactly within these steps, and stepping on from it must not leave
    // it.
    for (int step = 0; step < 30; ++step) {
        view = view.ZoomedAbout(TView::StepIn(view.GetZoom()), anchor);
        EXPECT_LE(view.GetZoom(), TView::kMaxZoom);
    }
    EXPECT_EQ(view.GetZoom(), TView::kMaxZoom);
    for (int step = 0; step < 40; ++step) {
        view = view.ZoomedAbout(TView::StepOut(view.GetZoom()), anchor);
        EXPECT_GE(view.GetZoom(), TView::kMinZoom);
    }
    EXPECT_EQ(view.GetZoom(), TView::kMinZoom);
    EXPECT_EQ(view.ZoomedAbout(1e9, anchor).GetZoom(), TView::kMaxZoom);
    EXPECT_EQ(TView::StepIn(1.0), 1.5);
    EXPECT_EQ(TView::StepOut(1.0), 0.67);
    // A zoom between two steps, such as 0.3, goes to its nearest neighbour on either side.
    EXPECT_EQ(TView::StepIn(0.3), 0.33);
    EXPECT_EQ(TView::StepOut(0.3), 0.25);
}

TEST(ViewMapping, FitShowsTheWholeCanvasCentred)
{
    // The tighter side decides: 800 / 10000 is 0.08, so the canvas is drawn 800 wide and the 200
    // pixels left over are split into 100 on each side.
    const TView wide = TView::Fitting(QSize(10000, 10000), QSize(1000, 800));
    EXPECT_DOUBLE_EQ(wide.GetZoom(), 0.08);
    EXPECT_EQ(wide.GetOrigin(), QPoint(100, 0));
    const TView tiny = TView::Fitting(QSize(10, 5), QSize(1000, 800));
    EXPECT_EQ(tiny.GetZoom(), TView::kMaxZoom);
    EXPECT_EQ(tiny.GetOrigin(), QPoint(340, 320));
    EXPECT_EQ(TView::Fitting(QSize(1, 1000000), QSize(1000, 800)).GetZoom(), TView::kMinZoom);
}

TEST(ViewMapping, LayersAreKeptAtAPowerOfTwoBelowTheScreen)
{
    const struct {
        double zoom;
        double deviceScale;
        double layerScale;
    } cases[] = {{1.0, 1.0, 1.0}, {4.0, 1.5, 1.5}, {0.67, 1.0, 1.0}, {0.5, 2.0, 1.0},
                 {0.25, 1.5, 0.375}, {0.1, 1.0, 0.125}, {0.01, 2.0, 2.0 / 64}};
    // The expected scale is the smallest power of two not below the zoom, at most 1, times the
    // device scale: 0.1 gives 0.125, and 0.25 at 1.5 gives 0.375.
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(ViewAt(QPoint(), c.zoom).LayerScale(c.deviceScale), c.layerScale) << c.zoom;
}

// Levels kept up to date where the canvas changes are the levels made afresh from it.
TEST(CanvasLevels, FollowTheCanvas)
{
    for (const QImage::Format format : {QImage::Format_RGB32, QImage::Format_ARGB32_Premultiplied}) {
        // Odd sides make each halving round up: 301 × 199 becomes 151 × 100, then 76 × 50, then 38
        // × 25.
        QImage canvas = Noise(QSize(301, 199)).convertToFormat(format);
        TCanvasLevels levels;
        ASSERT_EQ(levels.Reach(canvas, 3), 3);
        EXPECT_EQ(levels.Image(canvas, 1).size(), QSize(151, 100));
        EXPECT_EQ(levels.Image(canvas, 3).size(), QSize(38, 25));
        const QRgb mean = levels.Image(canvas, 1).pixel(0, 0);
        int red = 0;
        for (const QPoint p : {QPoint(0, 0), QPoint(1, 0), QPoint(0, 1), QPoint(1, 1)})
            red += qRed(canvas.pixel(p));
        // Adding 2 before dividing by 4 rounds the mean to the nearest level, halves up.
        EXPECT_EQ(qRed(mean), (red + 2) / 4);

        // The left, top and right edges cut through 2 × 2 blocks, so level pixels that are only
        // partly covered by the change must be made again too.
        const QRect changed(37, 41, 90, 33);
        // The temporary painter ends with this statement, so the drawing is finished before Update
        // reads the canvas.
        QPainter(&canvas).fillRect(changed, QColor(20, 200, 90, 150));
        levels.Update(canvas, changed);
        TCanvasLevels fresh;
        fresh.Reach(canvas, 3);
        for (int level = 1; level <= 3; ++level)
            EXPECT_EQ(levels.Image(canvas, level), fresh.Image(canvas, level)) << level;
    }
}

} // namespace
} // namespace Zandrel
