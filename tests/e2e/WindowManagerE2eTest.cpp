#include "Desktop.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>

#include <gtest/gtest.h>

#include <xcb/xcb.h>

#include <algorithm>
#include <functional>

namespace Zandrel {
namespace {

using namespace Testing;

const QRect kScreen(0, 0, 1920, 1080);

// A desktop of the test's own, as many users have: a 1920 × 1080 screen with the
// openbox window manager, which frames windows with a title bar and borders.
// The test's X commands and the programs it starts go to it while it lives.
class FramedDesktop {
public:
    FramedDesktop() : m_previousDisplay(qgetenv("DISPLAY"))
    {
        // A private server without access control, which does not reset when its
        // last client leaves (as the probe below does before openbox connects).
        int number = 90;
        while (QFile::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(number)))
            ++number;
        const QString display = QStringLiteral(":%1").arg(number);
        m_server.start(QStringLiteral("Xvfb"), {display, "-screen", "0", "1920x1080x24", "-nolisten", "tcp", "-ac", "-noreset"});
        qputenv("DISPLAY", display.toLatin1());
        if (!m_server.waitForStarted() || !WaitUntil([] { return Connects(); }))
            return;
        m_windowManager.start(QStringLiteral("openbox"), {});
        if (!m_windowManager.waitForStarted())
            return;
        m_ready = WaitUntil([] { return HasWindowManager(); });
    }

    ~FramedDesktop()
    {
        for (QProcess* process : {&m_windowManager, &m_server}) {
            process->terminate();
            if (!process->waitForFinished(5000))
                process->kill();
        }
        qputenv("DISPLAY", m_previousDisplay);
    }

    bool Ready() const { return m_ready; }

private:
    static bool WaitUntil(const std::function<bool()>& condition)
    {
        QElapsedTimer clock;
        clock.start();
        while (!condition()) {
            if (clock.elapsed() > 20000)
                return false;
            QThread::msleep(100);
        }
        return true;
    }

    static bool Connects()
    {
        xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
        const bool connected = xcb_connection_has_error(connection) == 0;
        xcb_disconnect(connection);
        return connected;
    }

    // A window manager announces itself on the root window.
    static bool HasWindowManager()
    {
        xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
        const char name[] = "_NET_SUPPORTING_WM_CHECK";
        xcb_intern_atom_reply_t* atom =
            xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 1, sizeof name - 1, name), nullptr);
        xcb_get_property_reply_t* check =
            atom && atom->atom != XCB_ATOM_NONE
                ? xcb_get_property_reply(connection,
                                         xcb_get_property(connection, 0, root, atom->atom, XCB_ATOM_WINDOW, 0, 1), nullptr)
                : nullptr;
        const bool announced = check && xcb_get_property_value_length(check) > 0;
        free(check);
        free(atom);
        xcb_disconnect(connection);
        return announced;
    }

    QByteArray m_previousDisplay;
    QProcess m_server;
    QProcess m_windowManager;
    bool m_ready = false;
};

TEST(WindowManagerE2e, WindowsStartInsideTheScreenFramesIncludedAtEveryScale)
{
    for (const char* scale : {"1", "2"}) {
        FramedDesktop desktop;
        ASSERT_TRUE(desktop.Ready()) << "Xvfb and openbox";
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
                return frame.isValid() && frame.height() > 0 && kScreen.contains(frame);
            });
        };
        QElapsedTimer clock;
        clock.start();
        while (!allInside() && clock.elapsed() < 20000)
            QThread::msleep(200);
        for (const auto& [title, window] : windows) {
            const QRect frame = Desktop::FrameGeometry(window);
            EXPECT_TRUE(kScreen.contains(frame))
                << title << " at scale " << scale << ": " << frame.x() << ", " << frame.y() << ", " << frame.width()
                << " × " << frame.height();
        }
    }
}

} // namespace
} // namespace Zandrel
