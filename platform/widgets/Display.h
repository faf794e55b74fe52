// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <optional>

struct xcb_connection_t;

namespace Zandrel {

// Looks for a display before Qt does, which would abort without one. Keep it
// until the application has made its own connection: an X server that has no
// other client resets itself when its last one leaves, and a connection made
// meanwhile waits for the reset (about 80 ms under Xvfb).
class DisplayProbe {
public:
    DisplayProbe();
    ~DisplayProbe();
    DisplayProbe(const DisplayProbe&) = delete;
    DisplayProbe& operator=(const DisplayProbe&) = delete;

    // Why no window can be shown, or nothing when a display is reachable.
    const std::optional<QString>& MissingReason() const { return m_reason; }

private:
    std::optional<QString> m_reason;
    xcb_connection_t* m_connection = nullptr;
};

} // namespace Zandrel
