// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/widgets/PlaceWhenFramed.h"

#include <QEvent>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace Zandrel {

// Filters the window's events until a move, resize or show finds it visible with frame margins,
// then runs the placement once and deletes itself. FitIntoAvailableArea counts the frame from the
// same margins, taking them as zero while the window has no handle.
PlaceWhenFramed::PlaceWhenFramed(QWidget* window, std::function<void()> place)
    : QObject(window)
    , m_window(window)
    , m_place(std::move(place))
{
    window->installEventFilter(this);
}

bool PlaceWhenFramed::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (watched == m_window && (type == QEvent::Move || type == QEvent::Resize || type == QEvent::Show)) {
        const QWindow* handle = m_window->windowHandle();
        if (handle && handle->isVisible() && !handle->frameMargins().isNull()) {
            // Removed first: a placement that moves or resizes the window would otherwise set off
            // this filter again from within.
            m_window->removeEventFilter(this);
            m_place();
            // Deferred, as the filter is still running on this object.
            deleteLater();
        }
    }
    return QObject::eventFilter(watched, event);
}

void FitIntoAvailableArea(QWidget* window)
{
    const QRect available = window->screen()->availableGeometry();
    const QMargins frame = window->windowHandle() ? window->windowHandle()->frameMargins() : QMargins();
    const QSize largest = available.size().shrunkBy(frame);
    if (window->width() > largest.width() || window->height() > largest.height())
        window->resize(window->size().boundedTo(largest));
    // pos() includes the frame but size() does not, so the frame is added before comparing.
    const QSize framed = window->size().grownBy(frame);
    const QPoint at = window->pos();
    // right() is the last column inside, hence the + 1: columns 0 to 1919 and a framed width of
    // 500 allow x up to 1420.
    const QPoint inside(std::clamp(at.x(), available.left(), available.right() + 1 - framed.width()),
                        std::clamp(at.y(), available.top(), available.bottom() + 1 - framed.height()));
    // Where the window manager put a window that fits, it stays.
    if (inside != at)
        window->move(inside);
}

} // namespace Zandrel
