#pragma once

#include <QWidget>

namespace Zandrel {

// A modeless window without a close button. A close asked by the user or the
// window manager is refused: only its owner closes it, through Close(), so the
// owner never uses a closed window.
class ToolWindow : public QWidget {
    Q_OBJECT
public:
    explicit ToolWindow(QWidget* parent = nullptr);

    void Close();

protected:
    // Places the window where it was last, if that is on a screen, or else at the
    // right edge of the screen, at its top or its bottom, so that the tool windows
    // stay clear of the main window; once more when a window manager has framed it.
    // From then on, where it is moved is remembered between starts.
    void PlaceAtRightEdge(Qt::Edge verticalEdge);

    void closeEvent(QCloseEvent* event) override;
    void moveEvent(QMoveEvent* event) override;

private:
    void MoveToRightEdge(Qt::Edge verticalEdge);

    QString PositionKey() const;

    bool m_closing = false;
    bool m_placed = false;
};

} // namespace Zandrel
