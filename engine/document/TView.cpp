// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/document/TView.h"

#include "engine/core/ProjectLimits.h"

#include <QRectF>

#include <algorithm>
#include <array>
#include <cmath>

namespace Zandrel {

namespace {

// StepIn and StepOut search this by halves, so the steps must stay in ascending order.
constexpr std::array<double, 23> kSteps = {0.01, 0.02, 0.03, 0.05, 0.08, 0.12, 0.17, 0.25, 0.33, 0.5, 0.67, 1.0,
                                           1.5,  2.0,  3.0,  4.0,  6.0,  8.0,  12.0, 16.0, 20.0, 24.0, 32.0};

// Zooms this close to a step, or to a halving, count as it.
constexpr double kStepTolerance = 1e-6;

double Bounded(double zoom)
{
    return std::clamp(zoom, TView::kMinZoom, TView::kMaxZoom);
}

int Rounded(double value)
{
    // Halves go up on both sides of zero (2.5 becomes 3, -2.5 becomes -2), so positions round
    // alike across the origin; a plain cast would cut towards zero.
    return static_cast<int>(std::floor(value + 0.5));
}

// However far the view is moved, a project file keeps where it is.
int Within(double value)
{
    // Limited before it is rounded, since converting a double that no int can hold is undefined.
    return Rounded(std::clamp(value, double(-kMaxCoordinate), double(kMaxCoordinate)));
}

QPoint Within(QPointF origin)
{
    return QPoint(Within(origin.x()), Within(origin.y()));
}

} // namespace

TView::TView(QPoint origin, double zoom) : m_origin(Within(QPointF(origin))), m_zoom(Bounded(zoom)) {}

void TView::Move(QPoint offset)
{
    // Added as doubles, so that a huge offset reaches the limit instead of overflowing an int.
    m_origin = Within(QPointF(m_origin) + QPointF(offset));
}

QPoint TView::ToCanvas(QPoint pointer) const
{
    const QPointF at = ToCanvasF(pointer);
    return QPoint(Rounded(at.x()), Rounded(at.y()));
}

QPointF TView::ToCanvasF(QPointF pointer) const
{
    // Undoes origin + canvas * zoom: with the origin at 100 and a zoom of 2, pointer 150 is canvas
    // point 25.
    return QPointF((pointer.x() - m_origin.x()) / m_zoom, (pointer.y() - m_origin.y()) / m_zoom);
}

QRect TView::ToDrawingArea(const QRect& canvasArea) const
{
    if (canvasArea.isEmpty())
        return QRect();
    const QRectF area(m_origin.x() + canvasArea.x() * m_zoom, m_origin.y() + canvasArea.y() * m_zoom,
                      canvasArea.width() * m_zoom, canvasArea.height() * m_zoom);
    // Grows outwards to whole pixels: from 1.5 to 3.0 becomes the two pixels from 1 to 3.
    return area.toAlignedRect();
}

TView TView::ZoomedAbout(double zoom, QPoint anchor) const
{
    TView zoomed;
    zoomed.m_zoom = Bounded(zoom);
    // Taken from the limited zoom, so that zooming on at a limit gives a ratio of 1 and the view
    // stays put. With the anchor at 100, the origin at 20 and a zoom from 1 to 2, the origin
    // becomes 100 - 80 * 2 = -60, and canvas point 80 is still at 100.
    const double ratio = zoomed.m_zoom / m_zoom;
    zoomed.m_origin = Within(QPointF(anchor.x() - (anchor.x() - m_origin.x()) * ratio,
                                     anchor.y() - (anchor.y() - m_origin.y()) * ratio));
    return zoomed;
}

TView TView::Fitting(QSize canvas, QSize drawingArea)
{
    TView fitted;
    if (canvas.isEmpty() || drawingArea.isEmpty())
        return fitted;
    // The smaller ratio lets both sides fit: a 1000 x 500 canvas in a 500 x 500 area gets 0.5 and
    // the origin (0, 125).
    fitted.m_zoom = Bounded(std::min(double(drawingArea.width()) / canvas.width(),
                                     double(drawingArea.height()) / canvas.height()));
    fitted.m_origin = Within(QPointF((drawingArea.width() - canvas.width() * fitted.m_zoom) / 2.0,
                                     (drawingArea.height() - canvas.height() * fitted.m_zoom) / 2.0));
    return fitted;
}

double TView::StepIn(double zoom)
{
    // The nudge upwards makes a zoom a hair below 0.5 count as 0.5, so the next step is 0.67 and
    // not 0.5 again.
    const auto next = std::upper_bound(kSteps.begin(), kSteps.end(), zoom * (1.0 + kStepTolerance));
    return next == kSteps.end() ? kMaxZoom : *next;
}

double TView::StepOut(double zoom)
{
    // Finds the first step not below the nudged zoom; the one before it is the step out. From 0.5
    // that is 0.33.
    const auto next = std::lower_bound(kSteps.begin(), kSteps.end(), zoom * (1.0 - kStepTolerance));
    return next == kSteps.begin() ? kMinZoom : *(next - 1);
}

double TView::LayerScale(double deviceScale) const
{
    if (m_zoom >= 1.0)
        return deviceScale;
    // A zoom of 0.3 gives log2(3.33) = 1.74, so one halving: layers at 0.5, still finer than
    // needed. The tolerance keeps a zoom that rounding left just above 0.25 from being kept at the
    // level of 0.5.
    const int halvings = static_cast<int>(std::floor(std::log2(1.0 / m_zoom) + kStepTolerance));
    return std::ldexp(deviceScale, -halvings);
}

} // namespace Zandrel
