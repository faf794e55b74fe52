// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <functional>

namespace Zandrel {

// The cores this process may run on (its CPU affinity), which may be fewer than the machine has.
unsigned UsableCores();

// Runs job(0) to job(jobs - 1), each once, taken in that order by the calling thread
// and by helper threads, one for each usable core beyond the first (up to 16 threads
// in all), and returns when every job is done. The helpers are started once and wait
// between calls, so a call costs a few wake-ups, not a thread start each.
void RunOnCores(std::size_t jobs, const std::function<void(std::size_t)>& job);

} // namespace Zandrel
