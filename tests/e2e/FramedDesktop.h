// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Desktop.h"

#include <QByteArray>
#include <QImage>
#include <QProcess>
#include <QRect>

namespace Zandrel::Testing {

// A desktop of the test's own, as many users have: a 1920 × 1080 screen with the
// openbox window manager, which frames windows with a title bar and borders.
// The test's X commands and the programs it starts go to it while it lives.
class FramedDesktop {
public:
    static constexpr QRect kScreen{0, 0, 1920, 1080};

    FramedDesktop();
    ~FramedDesktop();
    FramedDesktop(const FramedDesktop&) = delete;
    FramedDesktop& operator=(const FramedDesktop&) = delete;

    bool Ready() const { return m_ready; }

    // What this desktop's screen shows in the area.
    static QImage Screenshot(const QRect& area);
    // Whether the window lies inside the other one, at any depth, rather than beside it.
    static bool IsInside(WindowId window, WindowId ancestor);

private:
    QByteArray m_previousDisplay;
    QProcess m_server;
    QProcess m_windowManager;
    bool m_ready = false;
};

} // namespace Zandrel::Testing
