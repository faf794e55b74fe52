// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPointF>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <optional>

namespace Zandrel {

class Graphics;

enum class MouseButton { None, Left, Right, Middle, Other };

// A pointer or pen event in the drawing area's own pixels, y growing downward.
struct MouseEventArgs {
    int X = 0;
    int Y = 0;
    MouseButton Button = MouseButton::None;
    // Where the pointer is, to the fraction of a pixel that the system reports.
    QPointF Position;
    // When, in milliseconds from an origin of the system's.
    std::int64_t Time = 0;
    // A pen's pressure from 0 to 1 and tilt in degrees toward x and y, where the device reports them.
    std::optional<double> Pressure;
    std::optional<QPointF> Tilt;
};

// A turn of the wheel (or a swipe on a touchpad) over the drawing area.
struct WheelEventArgs {
    QPoint position;
    // In eighths of a degree, 120 for a usual notch; y positive away from the user.
    QPoint angleDelta;
    // Pixels to scroll, where the device reports them (touchpads); null otherwise.
    QPoint pixelDelta;
    bool control = false;
    bool shift = false;
};

// A widget that hands its paint and pointer events to handlers of its window.
// Moves are reported with or without a button held. A pen's tip and buttons are
// reported as the mouse's, with its pressure and tilt; its eraser end does nothing.
class DrawingArea : public QWidget {
    Q_OBJECT
public:
    explicit DrawingArea(QWidget* parent = nullptr);

    // Paints the area that needs it, in the drawing area's own pixels.
    std::function<void(Graphics&, const QRect&)> Paint;
    std::function<void(const MouseEventArgs&)> MouseDown;
    std::function<void(const MouseEventArgs&)> MouseMove;
    std::function<void(const MouseEventArgs&)> MouseUp;
    std::function<void(const WheelEventArgs&)> Wheel;

    // Moves what is shown by the offset. Where that is not a whole number of device
    // pixels (at a fractional scale) everything is painted again instead, since the
    // picture lands on whole device pixels.
    void ScrollBy(int dx, int dy);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void tabletEvent(QTabletEvent* event) override;
};

} // namespace Zandrel
