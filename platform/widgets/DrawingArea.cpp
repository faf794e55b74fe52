// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/widgets/DrawingArea.h"

#include "platform/graphics/Graphics.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPointingDevice>
#include <QTabletEvent>
#include <QWheelEvent>

#include <cmath>

namespace Zandrel {

namespace {

// Turns Qt's mouse, pen and wheel events into plain argument structs and passes them, like paint
// requests, to the handlers set in the public members. Mouse and pen both go through ArgsOf and
// end in MouseDown, MouseMove or MouseUp, the pen adding only what its device reports. A handler
// is looked up at each event, so it may be set late, changed or left empty.
MouseButton ButtonOf(Qt::MouseButton button)
{
    switch (button) {
    case Qt::NoButton:
        return MouseButton::None;
    case Qt::LeftButton:
        return MouseButton::Left;
    case Qt::RightButton:
        return MouseButton::Right;
    case Qt::MiddleButton:
        return MouseButton::Middle;
    default:
        return MouseButton::Other;
    }
}

MouseEventArgs ArgsOf(const QSinglePointEvent* event)
{
    // Rounds to the nearest pixel: an x of 10.6 gives X 11, while Position keeps 10.6.
    const QPoint position = event->position().toPoint();
    // On a mouse move Qt names no button, even with one held, so the handler sees None and has to
    // remember the press itself.
    return MouseEventArgs{position.x(), position.y(), ButtonOf(event->button()), event->position(),
                          std::int64_t(event->timestamp()), std::nullopt, std::nullopt};
}

void Raise(const std::function<void(const MouseEventArgs&)>& handler, const QMouseEvent* event)
{
    if (handler)
        handler(ArgsOf(event));
}

} // namespace

DrawingArea::DrawingArea(QWidget* parent) : QWidget(parent)
{
    setMouseTracking(true);
    setFocusPolicy(Qt::NoFocus);
}

void DrawingArea::ScrollBy(int dx, int dy)
{
    const qreal scale = devicePixelRatio();
    // At a scale of 1.5, a dx of 2 is 3 device pixels and can be scrolled; a dx of 1 is 1.5 and
    // forces a repaint. Both axes must come out whole.
    const bool whole = dx * scale == std::round(dx * scale) && dy * scale == std::round(dy * scale);
    if (whole)
        scroll(dx, dy);
    else
        update();
}

void DrawingArea::paintEvent(QPaintEvent* event)
{
    if (!Paint)
        return;
    QPainter painter(this);
    Graphics graphics(painter);
    Paint(graphics, event->rect());
}

void DrawingArea::mousePressEvent(QMouseEvent* event)
{
    Raise(MouseDown, event);
}

void DrawingArea::mouseMoveEvent(QMouseEvent* event)
{
    Raise(MouseMove, event);
}

void DrawingArea::mouseReleaseEvent(QMouseEvent* event)
{
    Raise(MouseUp, event);
}

void DrawingArea::tabletEvent(QTabletEvent* event)
{
    // Taken here, the pen's events are not repeated as mouse events.
    event->accept();
    // Rubbing out is not laying glyphs: the eraser end is ignored rather than drawing with it.
    if (event->pointerType() == QPointingDevice::PointerType::Eraser)
        return;
    MouseEventArgs args = ArgsOf(event);
    const QInputDevice::Capabilities reports = event->pointingDevice()->capabilities();
    // Left empty otherwise, so that a handler can tell a pen without the sensor from one that
    // reports 0.
    if (reports.testFlag(QInputDevice::Capability::Pressure))
        args.Pressure = event->pressure();
    if (reports.testFlag(QInputDevice::Capability::XTilt) || reports.testFlag(QInputDevice::Capability::YTilt))
        args.Tilt = QPointF(event->xTilt(), event->yTilt());
    // Whatever is neither press nor release is a move.
    const std::function<void(const MouseEventArgs&)>* handler = event->type() == QEvent::TabletPress ? &MouseDown
                                                                : event->type() == QEvent::TabletRelease ? &MouseUp
                                                                                                         : &MouseMove;
    if (*handler)
        (*handler)(args);
}

void DrawingArea::wheelEvent(QWheelEvent* event)
{
    if (!Wheel) {
        // Ignored, the event goes on to the parent widget, which may scroll instead.
        event->ignore();
        return;
    }
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    Wheel(WheelEventArgs{event->position().toPoint(), event->angleDelta(), event->pixelDelta(),
                         modifiers.testFlag(Qt::ControlModifier), modifiers.testFlag(Qt::ShiftModifier)});
}

} // namespace Zandrel
