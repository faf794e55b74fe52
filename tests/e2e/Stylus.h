// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPoint>
#include <QSize>
#include <QString>

#include <xorg/xf86-input-inputtest-protocol.h>

namespace Zandrel::Testing {

// A pen on an X server's test input driver (Xorg's inputtest), as a tablet's
// stylus reports itself: an absolute position and a pressure.
class Stylus {
public:
    // The driver's socket, and the size of the screen its positions span.
    Stylus(const QString& socketPath, QSize screen);
    ~Stylus();
    Stylus(const Stylus&) = delete;
    Stylus& operator=(const Stylus&) = delete;

    // Whether the driver took the connection; otherwise why not.
    bool IsConnected() const { return m_fd >= 0; }
    const QString& Problem() const { return m_problem; }

    // Each returns once the server has handled the event: the position on the
    // screen and a pressure from 0 to 1, with the tip moving, touching or lifting.
    bool Move(QPoint at, double pressure);
    bool Press(QPoint at, double pressure) { return Tip(at, true, pressure); }
    bool Release(QPoint at) { return Tip(at, false, 0.0); }

private:
    xf86ITValuatorData At(QPoint at, double pressure) const;
    bool Tip(QPoint at, bool down, double pressure);
    bool Send(const void* event, std::size_t size);
    bool Read(void* response, std::size_t size);
    bool Sync();

    int m_fd = -1;
    QSize m_screen;
    QString m_problem;
};

} // namespace Zandrel::Testing
