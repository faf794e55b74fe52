/*
 * A tool window that ignores close requests until Close sets the flag that closeEvent checks.
 */
#include "platform/ToolWindow.h"

#include "platform/PlaceWhenFramed.h"

#include <QCloseEvent>
#include <QScreen>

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
    MoveToRightEdge(verticalEdge);
    // frameGeometry takes in the title bar and borders only once the window has been shown, so a
    // position worked out earlier can be off by the frame.
    new PlaceWhenFramed(this, [this, verticalEdge] { MoveToRightEdge(verticalEdge); });
}

void ToolWindow::MoveToRightEdge(Qt::Edge verticalEdge)
{
    const QRect available = screen()->availableGeometry();
    // QRect's bottom() is the last row inside, hence the + 1: for rows 0 to 1079 and a frame 300
    // high, top is 780.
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
