// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/widgets/ToolWindow.h"

#include "platform/SettingsKeys.h"

#include "platform/widgets/PlaceWhenFramed.h"

#include <QCloseEvent>
#include <QDockWidget>
#include <QGuiApplication>
#include <QMoveEvent>
#include <QScreen>
#include <QSettings>
#include <QWindow>

#include <optional>

namespace Zandrel {

namespace {

// A tool window: X11 marks it transient for its owner only as such.
constexpr Qt::WindowFlags kWindowFlags =
    Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;

// Where the platform lets a program place its windows and tells it where they are.
// A Wayland compositor does neither: a place remembered there would only mislead
// a later X11 session.
bool PlatformPlacesWindows()
{
    return !QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

// Whether the frame's top row, where a window manager puts the title bar by which
// the window is moved, lies on screens from end to end.
bool TitleBarOnScreen(const QRect& frame)
{
    return QGuiApplication::screenAt(frame.topLeft()) && QGuiApplication::screenAt(frame.topRight());
}

} // namespace

ToolWindow::ToolWindow(QWidget* parent) : QWidget(parent, kWindowFlags)
{
    // The main window alone decides when the program ends.
    setAttribute(Qt::WA_QuitOnClose, false);
}

void ToolWindow::Close()
{
    m_closing = true;
    close();
}

void ToolWindow::PlaceAtRightEdge(Qt::Edge verticalEdge)
{
    m_edge = verticalEdge;
    if (!PlatformPlacesWindows())
        return;
    PlaceAsOwnWindow();
    m_placed = true;
}

void ToolWindow::PlaceAsOwnWindow()
{
    // Read once: the window manager's own first move is remembered before the window is placed again.
    const std::optional<QPoint> remembered = Remembered();
    auto place = [this, remembered] { Place(remembered); };
    place();
    // Each window of its own gets a frame of its own: a frame awaited for an earlier one is not awaited any more.
    delete m_framing;
    m_framing = new PlaceWhenFramed(this, place);
}

std::optional<QPoint> ToolWindow::Remembered() const
{
    const QVariant kept = QSettings().value(PositionKey());
    if (kept.canConvert<QPoint>() && TitleBarOnScreen(QRect(kept.toPoint(), frameGeometry().size())))
        return kept.toPoint();
    return std::nullopt;
}

void ToolWindow::Place(std::optional<QPoint> remembered)
{
    if (remembered)
        move(*remembered);
    else
        MoveToRightEdge(m_edge);
}

void ToolWindow::SetOwner(QWidget* owner)
{
    // A window can belong only to one that the platform shows (on Wayland, one that has its surface).
    QWindow* ownerWindow = owner ? owner->window()->windowHandle() : nullptr;
    if (!ownerWindow || !ownerWindow->isVisible() || !isWindow())
        return;
    // Created, but not made native as winId() would: a native window stays one when
    // docked, and X11 reparenting a window that the window manager frames races
    // with it, which leaves the window framed or bare outside the dock.
    create();
    windowHandle()->setTransientParent(ownerWindow);
}

void ToolWindow::Dock(QDockWidget* dock)
{
    dock->setWindowTitle(windowTitle());
    dock->setWidget(this);
    show();
}

void ToolWindow::Float(QWidget* owner)
{
    setParent(nullptr, kWindowFlags);
    // Moved before its window is made, so that the place is taken as the frame's.
    if (m_placed)
        PlaceAsOwnWindow();
    SetOwner(owner);
    show();
}

QString ToolWindow::PositionKey() const
{
    return SettingsKeys::WindowPlace(objectName());
}

void ToolWindow::moveEvent(QMoveEvent* event)
{
    QWidget::moveEvent(event);
    if (m_placed && isVisible() && isWindow() && TitleBarOnScreen(frameGeometry()))
        QSettings().setValue(PositionKey(), pos());
}

void ToolWindow::MoveToRightEdge(Qt::Edge verticalEdge)
{
    const QRect available = screen()->availableGeometry();
    const int top = verticalEdge == Qt::BottomEdge ? available.bottom() + 1 - frameGeometry().height() : available.top();
    move(available.right() + 1 - frameGeometry().width(), top);
}

void ToolWindow::closeEvent(QCloseEvent* event)
{
    if (m_closing) {
        event->accept();
        return;
    }
    event->ignore();
    emit CloseAsked();
}

} // namespace Zandrel
