// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPointF>
#include <QSize>
#include <QString>

struct wl_display;
struct wl_registry;
struct zwlr_virtual_pointer_manager_v1;
struct zwlr_virtual_pointer_v1;

namespace Zandrel::Testing {

// A pointer of the Wayland compositor's own seat, moved, pressed and scrolled
// through wlroots' virtual pointer protocol as a mouse would be.
class VirtualPointer {
public:
    // The size of the compositor's output layout in logical pixels, which
    // absolute positions span.
    explicit VirtualPointer(QSize layout);
    ~VirtualPointer();
    VirtualPointer(const VirtualPointer&) = delete;
    VirtualPointer& operator=(const VirtualPointer&) = delete;

    // Whether the compositor offers the protocol and made the pointer; otherwise
    // why not.
    bool IsConnected() const { return m_pointer != nullptr; }
    const QString& Problem() const { return m_problem; }

    // Each returns once the compositor has handled the request. Positions are in
    // logical pixels of the layout; buttons are Linux input codes (BTN_LEFT …).
    bool MoveTo(QPointF at);
    bool Press(unsigned button) { return Button(button, true); }
    bool Release(unsigned button) { return Button(button, false); }
    // Turns the wheel by whole notches: positive is down (or right), as the
    // content then moves up (or left).
    bool Scroll(int notches, Qt::Orientation orientation = Qt::Vertical);

    // Registry callbacks.
    void Announce(wl_registry* registry, unsigned name, const char* interface, unsigned version);

private:
    bool Button(unsigned button, bool down);
    // Ends a group of requests and waits until the compositor has read it.
    bool Frame();
    static unsigned Now();

    QSize m_layout;
    QString m_problem;
    wl_display* m_display = nullptr;
    wl_registry* m_registry = nullptr;
    zwlr_virtual_pointer_manager_v1* m_manager = nullptr;
    zwlr_virtual_pointer_v1* m_pointer = nullptr;
};

} // namespace Zandrel::Testing
