#include "platform/widgets/ToolWindow.h"

#include "platform/SettingsKeys.h"

#include "platform/widgets/PlaceWhenFramed.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QMoveEvent>
#include <QScreen>
#include <QSettings>

#include <optional>

namespace Zandrel {

ToolWindow::ToolWindow(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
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
    const QVariant kept = QSettings().value(PositionKey());
    std::optional<QPoint> remembered;
    if (kept.canConvert<QPoint>() && QGuiApplication::screenAt(kept.toPoint()))
        remembered = kept.toPoint();
    auto place = [this, verticalEdge, remembered] {
        if (remembered)
            move(*remembered);
        else
            MoveToRightEdge(verticalEdge);
    };
    place();
    new PlaceWhenFramed(this, place);
    m_placed = true;
}

QString ToolWindow::PositionKey() const
{
    return SettingsKeys::WindowPlace(objectName());
}

void ToolWindow::moveEvent(QMoveEvent* event)
{
    QWidget::moveEvent(event);
    if (m_placed && isVisible())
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
    if (m_closing)
        event->accept();
    else
        event->ignore();
}

} // namespace Zandrel
