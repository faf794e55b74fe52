// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPointer>
#include <QWidget>

#include <optional>

class QDockWidget;

namespace Zandrel {

class PlaceWhenFramed;

// A modeless window. A close asked by the user or the window manager is refused
// and passed on as CloseAsked, for the owner to hide the window: only the owner
// closes it, through Close(), so the owner never uses a closed window. It is a
// window of its own, transient for the main window (so that tiling window
// managers float it over it), or docked into the main window.
class ToolWindow : public QWidget {
    Q_OBJECT
public:
    explicit ToolWindow(QWidget* parent = nullptr);

    void Close();
    // As a window of its own, it belongs to the owner's window if the platform shows
    // that already. Window managers (tiling ones above all) read this when a window
    // is shown, so it is set before.
    void SetOwner(QWidget* owner);
    // Into the dock, as its content.
    void Dock(QDockWidget* dock);
    // Out of its dock into a window of its own again, placed as at the start, and
    // again once a window manager has framed it.
    void Float(QWidget* owner);

signals:
    void CloseAsked();

protected:
    // Places the window where it was last, if its title bar was on a screen there,
    // or else at the right edge of the screen, at its top or its bottom, so that the
    // tool windows stay clear of the main window; once more when a window manager
    // has framed it. From then on, where it is moved is remembered between starts,
    // but only a place that leaves its title bar on a screen.
    void PlaceAtRightEdge(Qt::Edge verticalEdge);

    void closeEvent(QCloseEvent* event) override;
    void moveEvent(QMoveEvent* event) override;

private:
    void MoveToRightEdge(Qt::Edge verticalEdge);
    // Where the window was last moved to, if its title bar is on a screen there.
    std::optional<QPoint> Remembered() const;
    // Where it was last or at the edge, now and once framed.
    void PlaceAsOwnWindow();
    void Place(std::optional<QPoint> remembered);

    QString PositionKey() const;

    bool m_closing = false;
    bool m_placed = false;
    Qt::Edge m_edge = Qt::TopEdge;
    // Places the window again once the window manager has framed its latest window of its own.
    QPointer<PlaceWhenFramed> m_framing;
};

} // namespace Zandrel
