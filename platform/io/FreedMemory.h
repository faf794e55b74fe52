// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace Zandrel {

// Gives the system back the memory freed since, in every thread's heap: the C
// library keeps what a thread freed for that thread's next allocations, so that
// after a large piece of work done once in a while (writing a big project) a
// process would otherwise stay as large as at the work's peak.
void ReturnFreedMemory();

} // namespace Zandrel
