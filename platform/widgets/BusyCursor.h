// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace Zandrel {

// Shows the wait cursor over the program's windows for as long as it lives.
class BusyCursor {
public:
    BusyCursor();
    ~BusyCursor();
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
};

} // namespace Zandrel
