// SPDX-License-Identifier: GPL-3.0-or-later
#include "Desktop.h"
#include "FramedDesktop.h"

#include <QElapsedTimer>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>

namespace Zandrel {
namespace {

using namespace Testing;

// Launches the program on a framed test desktop, once at scale 1 and once at 2, and waits for its
// main window and two tool windows to settle with their whole frames on the screen. Each pass
// builds its own desktop before the process, so the process ends before the desktop it runs on.
TEST(WindowManagerE2e, WindowsStartInsideTheScreenFramesIncludedAtEveryScale)
{
    for (const char* scale : {"1", "2"}) {
        FramedDesktop desktop;
        ASSERT_TRUE(desktop.Ready()) << "Xvfb and openbox";
        // The variable is set only around the launch, so the new process inherits the scale and
        // the test's own environment does not keep it.
        qputenv("QT_SCALE_FACTOR", scale);
        ZandrelProcess zandrel;
        qunsetenv("QT_SCALE_FACTOR");
        const auto form = zandrel.AnswerNewDialog("Return");
        const auto properties = zandrel.OwnWindow("Properties", std::chrono::seconds(20));
        const auto text = zandrel.OwnWindow("Text", std::chrono::seconds(20));
        ASSERT_TRUE(form && properties && text) << "scale " << scale;

        // The window manager frames the windows and the program places them again, in its own time.
        const QList<std::pair<const char*, WindowId>> windows = {
            {"main window", *form}, {"Properties", *properties}, {"Text", *text}};
        auto allInside = [&windows] {
            return std::all_of(windows.begin(), windows.end(), [](const auto& window) {
                const QRect frame = Desktop::FrameGeometry(window.second);
                return frame.isValid() && frame.height() > 0 && FramedDesktop::kScreen.contains(frame);
            });
        };
        QElapsedTimer clock;
        clock.start();
        // Running out of time is no failure here: the checks below read each frame again and name
        // the window that lies outside.
        while (!allInside() && clock.elapsed() < 20000)
            QThread::msleep(200);
        for (const auto& [title, window] : windows) {
            const QRect frame = Desktop::FrameGeometry(window);
            EXPECT_TRUE(FramedDesktop::kScreen.contains(frame))
                << title << " at scale " << scale << ": " << frame.x() << ", " << frame.y() << ", " << frame.width()
                << " × " << frame.height();
        }
    }
}

} // namespace
} // namespace Zandrel
