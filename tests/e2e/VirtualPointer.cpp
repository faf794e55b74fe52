// SPDX-License-Identifier: GPL-3.0-or-later
#include "VirtualPointer.h"

#include "virtual-pointer-client.h"

#include <wayland-client.h>

#include <chrono>
#include <cmath>
#include <cstring>

namespace Zandrel::Testing {

namespace {

// What one notch of a mouse wheel reports, in the units of wl_pointer's axis.
constexpr double kNotch = 15.0;

// libwayland calls back with the plain pointer given to wl_registry_add_listener, which is the
// VirtualPointer itself; this turns it back into a method call.
void Global(void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t version)
{
    static_cast<VirtualPointer*>(data)->Announce(registry, name, interface, version);
}

// Does nothing, but must exist: libwayland aborts the program when an event arrives for a null
// listener entry.
void GlobalRemoved(void*, wl_registry*, uint32_t) {}

// libwayland keeps the address and not a copy, so this has to outlive the registry.
const wl_registry_listener kRegistryListener = {Global, GlobalRemoved};

} // namespace

VirtualPointer::VirtualPointer(QSize layout) : m_layout(layout)
{
    m_display = wl_display_connect(nullptr);
    if (!m_display) {
        m_problem = QStringLiteral("no Wayland compositor at WAYLAND_DISPLAY");
        return;
    }
    m_registry = wl_display_get_registry(m_display);
    // The listener must be in place before the roundtrip, during which the globals arrive and
    // Announce fills m_manager.
    wl_registry_add_listener(m_registry, &kRegistryListener, this);
    if (wl_display_roundtrip(m_display) < 0 || !m_manager) {
        m_problem = QStringLiteral("the compositor offers no zwlr_virtual_pointer_manager_v1");
        return;
    }
    // The null seat leaves the choice of seat to the compositor.
    m_pointer = zwlr_virtual_pointer_manager_v1_create_virtual_pointer(m_manager, nullptr);
    // Creating the pointer only queues a request, so a refusal shows up as a failed roundtrip.
    // Clearing m_pointer then makes IsConnected false and the later calls return false.
    if (wl_display_roundtrip(m_display) < 0) {
        m_problem = QStringLiteral("the compositor refused the virtual pointer");
        m_pointer = nullptr;
    }
}

VirtualPointer::~VirtualPointer()
{
    if (m_pointer)
        zwlr_virtual_pointer_v1_destroy(m_pointer);
    if (m_display) {
        // Sends the queued destroy request and waits for it to be handled before the connection
        // goes away.
        wl_display_roundtrip(m_display);
        wl_display_disconnect(m_display);
    }
}

void VirtualPointer::Announce(wl_registry* registry, unsigned name, const char* interface, unsigned)
{
    if (std::strcmp(interface, zwlr_virtual_pointer_manager_v1_interface.name) == 0)
        m_manager = static_cast<zwlr_virtual_pointer_manager_v1*>(
            wl_registry_bind(registry, name, &zwlr_virtual_pointer_manager_v1_interface, 1));
}

bool VirtualPointer::MoveTo(QPointF at)
{
    if (!m_pointer)
        return false;
    // Whole pixels of a layout a hundred times finer, so that a fractional
    // logical position survives.
    constexpr int kFine = 100;
    // On a layout 1600 wide, x = 100.25 is sent as 10025 out of 160000. Positions must not be
    // negative, as the conversion to unsigned would wrap them to huge values.
    zwlr_virtual_pointer_v1_motion_absolute(m_pointer, Now(), unsigned(std::lround(at.x() * kFine)),
                                            unsigned(std::lround(at.y() * kFine)), unsigned(m_layout.width() * kFine),
                                            unsigned(m_layout.height() * kFine));
    return Frame();
}

bool VirtualPointer::Button(unsigned button, bool down)
{
    if (!m_pointer)
        return false;
    zwlr_virtual_pointer_v1_button(m_pointer, Now(), button, down ? 1 : 0);
    return Frame();
}

bool VirtualPointer::Scroll(int notches, Qt::Orientation orientation)
{
    if (!m_pointer)
        return false;
    const unsigned axis =
        orientation == Qt::Vertical ? WL_POINTER_AXIS_VERTICAL_SCROLL : WL_POINTER_AXIS_HORIZONTAL_SCROLL;
    zwlr_virtual_pointer_v1_axis_source(m_pointer, WL_POINTER_AXIS_SOURCE_WHEEL);
    // Sends the distance and the step count with the same sign: -2 notches give -30.0 and -2. The
    // source set before it belongs to the same frame.
    zwlr_virtual_pointer_v1_axis_discrete(m_pointer, Now(), axis, wl_fixed_from_double(kNotch * notches), notches);
    return Frame();
}

bool VirtualPointer::Frame()
{
    zwlr_virtual_pointer_v1_frame(m_pointer);
    // The roundtrip flushes the requests and waits for the compositor's reply; a negative result
    // means the connection has failed.
    return wl_display_roundtrip(m_display) >= 0;
}

unsigned VirtualPointer::Now()
{
    using namespace std::chrono;
    // A steady clock keeps event times from jumping when the system time is set. The cast keeps
    // the low 32 bits, so the value wraps about every 49.7 days.
    return unsigned(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

} // namespace Zandrel::Testing
