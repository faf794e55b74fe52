// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QSize>

namespace Zandrel {

// Where the canvas is shown in the drawing area: the drawing-area pixel its origin
// lands on, and how many drawing-area pixels one canvas pixel takes. Pointer
// positions become canvas points here and nowhere else.
class TView {
public:
    static constexpr double kMinZoom = 0.01;
    static constexpr double kMaxZoom = 32.0;

    TView() = default;
    // The zoom is limited to its range, the origin to what a project file keeps.
    TView(QPoint origin, double zoom);

    QPoint GetOrigin() const { return m_origin; }
    double GetZoom() const { return m_zoom; }
    // The origin stays within what a project file keeps, however far it is moved.
    void Move(QPoint offset);

    // The canvas point nearest the pointer (drawing-area pixels).
    QPoint ToCanvas(QPoint pointer) const;
    // The canvas point under the pointer, to a fraction of a pixel: where a pen or a
    // smoothed path is.
    QPointF ToCanvasF(QPointF pointer) const;
    // The drawing-area pixels that the canvas area covers, whole pixels around it.
    QRect ToDrawingArea(const QRect& canvasArea) const;
    // The view at the zoom (within the limits), with the canvas point under the anchor still under it.
    TView ZoomedAbout(double zoom, QPoint anchor) const;
    // The canvas shown whole and centred in a drawing area of the size.
    static TView Fitting(QSize canvas, QSize drawingArea);

    // The zoom one step in or out: the next of the usual percentages.
    static double StepIn(double zoom);
    static double StepOut(double zoom);

    // The glyph layers are kept at the device scale divided by a power of two, the
    // largest that is not finer than the screen needs (the device scale itself from
    // 100 % up), so that zooming within a level draws no glyph again.
    double LayerScale(double deviceScale) const;

private:
    QPoint m_origin;
    double m_zoom = 1.0;
};

} // namespace Zandrel
