// SPDX-License-Identifier: GPL-3.0-or-later
#include "Stylus.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace Zandrel::Testing {

namespace {

// The driver's absolute axes: x and y from 0 to 65535 across the screen, pressure from 0 to 1000.
constexpr double kAxisMax = 65535.0;
// Scales the 0 to 1 pressure callers pass, so 0.5 is sent as 500; nothing here clamps a value
// outside that range.
constexpr double kPressureMax = 1000.0;
constexpr int kPressureAxis = 4;

// An event of the type with its header filled in and everything else zero.
template <typename T>
T Event(xf86ITEventType type)
{
    // Value-initialised so that the valuator mask starts empty: axes nobody sets stay unmarked
    // instead of carrying stack garbage.
    T event{};
    event.header.length = sizeof(T);
    event.header.type = type;
    return event;
}

void SetValuator(xf86ITValuatorData& data, int axis, double value)
{
    // The mask has one bit for each axis, eight to a byte, and marks which entries of valuators
    // count. Axis 4 sets bit 4 of byte 0, so axes 0, 1 and 4 together give 0x13.
    data.mask[axis / 8] |= std::uint8_t(1u << (axis % 8));
    data.valuators[axis] = value;
}

} // namespace

Stylus::Stylus(const QString& socketPath, QSize screen) : m_screen(screen)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray path = socketPath.toLocal8Bit();
    // The length must stay below the size of sun_path: the copy leaves out the terminator, and the
    // zeroed address supplies it.
    if (path.isEmpty() || std::size_t(path.size()) >= sizeof(address.sun_path)) {
        m_problem = QStringLiteral("no usable socket path \"%1\"").arg(socketPath);
        return;
    }
    std::memcpy(address.sun_path, path.constData(), std::size_t(path.size()));
    m_fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (m_fd < 0 || ::connect(m_fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0) {
        // The message is built before the socket is closed, since close may overwrite errno.
        m_problem = QStringLiteral("cannot connect to %1: %2").arg(socketPath, QString::fromLocal8Bit(strerror(errno)));
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
        return;
    }
    auto version = Event<xf86ITEventClientVersion>(XF86IT_EVENT_CLIENT_VERSION);
    version.major = XF86IT_PROTOCOL_VERSION_MAJOR;
    version.minor = XF86IT_PROTOCOL_VERSION_MINOR;
    xf86ITResponseServerVersion answer{};
    // The version exchange comes before any event, and its answer is read here so that the first
    // Sync finds only its own response in the stream. A failure puts m_fd back to -1, which is
    // what IsConnected tests.
    if (!Send(&version, sizeof(version)) || !Read(&answer, sizeof(answer)) ||
        answer.header.type != XF86IT_RESPONSE_SERVER_VERSION) {
        m_problem = QStringLiteral("the driver did not answer the protocol version");
        ::close(m_fd);
        m_fd = -1;
    }
}

Stylus::~Stylus()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

bool Stylus::Send(const void* event, std::size_t size)
{
    // A stream socket may take only part of the event, so the loop goes on from the first unsent
    // byte until size reaches zero.
    const char* bytes = static_cast<const char*>(event);
    while (size > 0) {
        const ssize_t written = ::write(m_fd, bytes, size);
        if (written <= 0 && errno != EINTR)
            return false;
        if (written > 0) {
            bytes += written;
            size -= std::size_t(written);
        }
    }
    return true;
}

bool Stylus::Read(void* response, std::size_t size)
{
    // A response can arrive in pieces; returning early would leave its tail to be taken for the
    // start of the next one.
    char* bytes = static_cast<char*>(response);
    while (size > 0) {
        const ssize_t got = ::read(m_fd, bytes, size);
        if (got <= 0 && errno != EINTR)
            return false;
        if (got > 0) {
            bytes += got;
            size -= std::size_t(got);
        }
    }
    return true;
}

bool Stylus::Sync()
{
    // Sends one request and reads one response, which keeps the two in step. Move and Tip end with
    // this, so that a test can look at the screen knowing the event was handled.
    const auto wait = Event<xf86ITEventWaitForSync>(XF86IT_EVENT_WAIT_FOR_SYNC);
    xf86ITResponseSyncFinished done{};
    return Send(&wait, sizeof(wait)) && Read(&done, sizeof(done)) && done.header.type == XF86IT_RESPONSE_SYNC_FINISHED;
}

xf86ITValuatorData Stylus::At(QPoint at, double pressure) const
{
    xf86ITValuatorData data{};
    // Multiplying by the double first keeps fractions: x = 800 on a screen 1600 wide becomes
    // 32767.5.
    SetValuator(data, 0, at.x() * kAxisMax / m_screen.width());
    SetValuator(data, 1, at.y() * kAxisMax / m_screen.height());
    SetValuator(data, kPressureAxis, pressure * kPressureMax);
    return data;
}

bool Stylus::Move(QPoint at, double pressure)
{
    auto motion = Event<xf86ITEventMotion>(XF86IT_EVENT_MOTION);
    motion.is_absolute = 1;
    motion.valuators = At(at, pressure);
    return Send(&motion, sizeof(motion)) && Sync();
}

bool Stylus::Tip(QPoint at, bool down, double pressure)
{
    auto button = Event<xf86ITEventButton>(XF86IT_EVENT_BUTTON);
    button.is_absolute = 1;
    button.button = 1;
    button.is_press = down ? 1 : 0;
    // The button event carries its own position and pressure, so a press or release needs no Move
    // before it to land at the right place.
    button.valuators = At(at, pressure);
    return Send(&button, sizeof(button)) && Sync();
}

} // namespace Zandrel::Testing
