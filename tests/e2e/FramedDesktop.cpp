// SPDX-License-Identifier: GPL-3.0-or-later
#include "FramedDesktop.h"

#include <QFile>

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

namespace Zandrel::Testing {

namespace {

// A connection to the display that DISPLAY names, closed when it goes.
using Connection = std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)>;
Connection Connect()
{
    return Connection(xcb_connect(nullptr, nullptr), &xcb_disconnect);
}

// The first screen's root window. The connection must be a working one, since the setup data is
// read without a check.
xcb_window_t Root(xcb_connection_t* connection)
{
    return xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
}

bool Connects()
{
    // xcb_connect gives back an object even when no server answers, so failure shows in the error
    // state, not in a null pointer.
    return xcb_connection_has_error(Connect().get()) == 0;
}

// A window manager announces itself on the root window.
bool HasWindowManager()
{
    const Connection connection = Connect();
    const char name[] = "_NET_SUPPORTING_WM_CHECK";
    // The 1 asks for the atom only if it exists: where no client has named it yet, the answer is
    // XCB_ATOM_NONE and the property is not asked for.
    xcb_intern_atom_reply_t* atom =
        xcb_intern_atom_reply(connection.get(), xcb_intern_atom(connection.get(), 1, sizeof name - 1, name), nullptr);
    xcb_get_property_reply_t* check =
        atom && atom->atom != XCB_ATOM_NONE
            ? xcb_get_property_reply(connection.get(),
                                     xcb_get_property(connection.get(), 0, Root(connection.get()), atom->atom,
                                                      XCB_ATOM_WINDOW, 0, 1),
                                     nullptr)
            : nullptr;
    const bool announced = check && xcb_get_property_value_length(check) > 0;
    free(check);
    free(atom);
    return announced;
}

} // namespace

FramedDesktop::FramedDesktop() : m_previousDisplay(qgetenv("DISPLAY"))
{
    // A private server without access control, which does not reset when its
    // last client leaves (as the probe below does before openbox connects).
    int number = 90;
    // Takes the first number from 90 up without a socket: with X90 and X91 there, the display is
    // :92.
    while (QFile::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(number)))
        ++number;
    const QString display = QStringLiteral(":%1").arg(number);
    m_server.start(QStringLiteral("Xvfb"), {display, "-screen", "0", "1920x1080x24", "-nolisten", "tcp", "-ac", "-noreset"});
    // Set before the probe and openbox, which both find the server through this variable.
    qputenv("DISPLAY", display.toLatin1());
    // A started process may not be listening yet, so a connection is tried until one succeeds.
    // Each early return leaves m_ready false.
    if (!m_server.waitForStarted() || !WaitFor([] { return Connects(); }))
        return;
    m_windowManager.start(QStringLiteral("openbox"), {});
    if (!m_windowManager.waitForStarted())
        return;
    m_ready = WaitFor([] { return HasWindowManager(); });
}

FramedDesktop::~FramedDesktop()
{
    // The window manager ends first, while the server it is connected to still runs.
    for (QProcess* process : {&m_windowManager, &m_server}) {
        process->terminate();
        if (!process->waitForFinished(5000))
            process->kill();
    }
    qputenv("DISPLAY", m_previousDisplay);
}

QImage FramedDesktop::Screenshot(const QRect& area)
{
    // The X server refuses an area reaching past the root window. The shot's pixels count from the
    // clipped corner: a 300 × 200 area at (1800, 500) gives 120 × 200, and one starting at y = -20
    // has screen row 0 as its first row.
    const QRect inside = area.intersected(kScreen);
    if (inside.isEmpty())
        return QImage();
    const Connection connection = Connect();
    xcb_get_image_reply_t* image = xcb_get_image_reply(
        connection.get(),
        xcb_get_image(connection.get(), XCB_IMAGE_FORMAT_Z_PIXMAP, Root(connection.get()), std::int16_t(inside.x()),
                      std::int16_t(inside.y()), std::uint16_t(inside.width()), std::uint16_t(inside.height()), ~0u),
        nullptr);
    QImage shot;
    // A 24-bit screen keeps a pixel in 32 bits, blue first: Qt's RGB32 on this machine.
    if (image && xcb_get_image_data_length(image) == inside.width() * inside.height() * 4)
        shot = QImage(xcb_get_image_data(image), inside.width(), inside.height(), QImage::Format_RGB32).copy();
    // The shot is a deep copy by now, as the QImage built on the reply's data does not own it.
    free(image);
    KeepScreenshot(shot);
    return shot;
}

bool FramedDesktop::IsInside(WindowId window, WindowId ancestor)
{
    const Connection connection = Connect();
    const xcb_window_t root = Root(connection.get());
    xcb_window_t at = window;
    // Climbs from parent to parent. The window itself is not compared, so it is not inside itself,
    // and a failed query, as for a window that has gone, ends the climb with false.
    while (at != root && at != XCB_WINDOW_NONE) {
        xcb_query_tree_reply_t* tree = xcb_query_tree_reply(connection.get(), xcb_query_tree(connection.get(), at), nullptr);
        at = tree ? tree->parent : xcb_window_t(XCB_WINDOW_NONE);
        free(tree);
        if (at == ancestor)
            return true;
    }
    return false;
}

} // namespace Zandrel::Testing
