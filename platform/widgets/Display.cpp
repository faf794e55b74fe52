// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/widgets/Display.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QtGlobal>

#if defined(ZANDREL_HAVE_XCB)
#include <xcb/xcb.h>
#endif

namespace Zandrel {

namespace {

// The sentences the user reads, translatable under this file's name.
struct Messages {
    Q_DECLARE_TR_FUNCTIONS(Display)
};

} // namespace

DisplayProbe::DisplayProbe()
{
#if defined(ZANDREL_HAVE_XCB)
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (!platform.isEmpty() && !platform.startsWith("xcb"))
        return;
    if (platform.isEmpty() && !qgetenv("WAYLAND_DISPLAY").isEmpty())
        return;
    const QByteArray display = qgetenv("DISPLAY");
    if (display.isEmpty()) {
        m_reason = Messages::tr("No display is reachable: DISPLAY is not set. "
                                "Start Zandrel from a desktop session (or under Xvfb).");
        return;
    }
    m_connection = xcb_connect(display.constData(), nullptr);
    if (xcb_connection_has_error(m_connection) != 0)
        m_reason = Messages::tr("No display is reachable: the X server \"%1\" does not answer.")
                       .arg(QString::fromLocal8Bit(display));
#endif
}

DisplayProbe::~DisplayProbe()
{
#if defined(ZANDREL_HAVE_XCB)
    // Also a failed connection is an object of its own that xcb_connect made.
    if (m_connection)
        xcb_disconnect(m_connection);
#endif
}

} // namespace Zandrel
