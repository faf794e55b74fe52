// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>

#include <functional>

class QWidget;

namespace Zandrel {

// Runs a placement once more when a window manager has framed the window: before
// that, the frame's size is unknown and a window placed by its client area alone
// can reach past the screen's edge. Without a window manager nothing happens.
class PlaceWhenFramed : public QObject {
    Q_OBJECT
public:
    PlaceWhenFramed(QWidget* window, std::function<void()> place);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* m_window;
    std::function<void()> m_place;
};

// Makes the window, frame included, no larger than the screen's available area and moves it inside.
void FitIntoAvailableArea(QWidget* window);

} // namespace Zandrel
