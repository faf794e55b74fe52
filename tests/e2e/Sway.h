// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QRect>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <optional>

namespace Zandrel::Testing {

// A window as the compositor lays it out, in logical pixels of the output
// layout.
struct SwayWindow {
    qint64 id = 0;
    QString title;
    qint64 pid = 0;
    // What the client draws, without the compositor's borders.
    QRect content;
    bool floating = false;
};

// Drives a headless sway the way a person does: keys through a virtual keyboard
// (wtype), screenshots of what the output shows (grim), and the compositor's
// own account of its windows (swaymsg).
class Sway {
public:
    // The output's scale, as the session was started with.
    static double Scale();
    static QList<SwayWindow> Windows();
    // This program's window with this caption, waiting up to the timeout.
    static std::optional<SwayWindow> WaitForWindow(const QString& caption, qint64 pid,
                                                   std::chrono::milliseconds timeout = std::chrono::seconds(20));
    static bool IsShown(qint64 id);
    // Gives the window the keyboard.
    static void Focus(const SwayWindow& window);
    // Puts a floating window's top left corner there, as dragging it would.
    static void Move(const SwayWindow& window, QPoint to);
    // Asks the window to close as the compositor's close binding would.
    static void Close(const SwayWindow& window);

    // wtype's arguments, such as {"-M", "ctrl", "-k", "z", "-m", "ctrl"}.
    static void Keys(const QStringList& arguments);
    static void Type(const QString& text);

    // The part of the output, in logical pixels, as the output's own pixels show
    // it.
    static QImage Screenshot(QRect area);
    // Screenshots until two in a row are the same and show what is awaited, up to
    // the timeout; the last one taken.
    static QImage ScreenshotShowing(QRect area, const std::function<bool(const QImage&)>& awaited,
                                    std::chrono::milliseconds timeout = std::chrono::seconds(20));
};

} // namespace Zandrel::Testing
