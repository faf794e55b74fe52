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
    // Read once: the window manager's own first move is remembered before the window is placed again.
    const std::optional<QPoint> remembered = Remembered();
    auto place = [this, remembered] { Place(remembered); };
    place();
    new PlaceWhenFramed(this, place);
    m_placed = true;
}

std::optional<QPoint> ToolWindow::Remembered() const
{
    const QVariant kept = QSettings().value(PositionKey());
    if (kept.canConvert<QPoint>() && QGuiApplication::screenAt(kept.toPoint()))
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
    winId();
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
    SetOwner(owner);
    if (m_placed)
        Place(Remembered());
    show();
}

QString ToolWindow::PositionKey() const
{
    return SettingsKeys::WindowPlace(objectName());
}

void ToolWindow::moveEvent(QMoveEvent* event)
{
    QWidget::moveEvent(event);
    if (m_placed && isVisible() && isWindow())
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
