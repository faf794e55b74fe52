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

std::optional<QString> MissingDisplayReason()
{
#if defined(ZANDREL_HAVE_XCB)
    // Qt aborts when its X11 connection fails; look first so the user gets a sentence instead.
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (!platform.isEmpty() && !platform.startsWith("xcb"))
        return std::nullopt;
    if (platform.isEmpty() && !qgetenv("WAYLAND_DISPLAY").isEmpty())
        return std::nullopt;
    const QByteArray display = qgetenv("DISPLAY");
    if (display.isEmpty())
        return Messages::tr("No display is reachable: DISPLAY is not set. "
                            "Start Zandrel from a desktop session (or under Xvfb).");
    xcb_connection_t* connection = xcb_connect(display.constData(), nullptr);
    const bool failed = xcb_connection_has_error(connection) != 0;
    xcb_disconnect(connection);
    if (failed)
        return Messages::tr("No display is reachable: the X server \"%1\" does not answer.")
            .arg(QString::fromLocal8Bit(display));
#endif
    return std::nullopt;
}

} // namespace Zandrel
