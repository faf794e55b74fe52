// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QThreadPool;

namespace Zandrel {

// The threads on which the program's own work runs while the window waits for it or
// goes on without it: a save, a picture written aside. Never Qt's global pool: Qt
// scales and converts large images and fills large areas on that pool's threads and
// waits for them, whatever thread asks, and such work starts threads of its own that
// do so (a project's thumbnail is drawn on them). Holding all of that pool's threads
// while it waited for those, the work would wait forever, and so would the window,
// which paints through the same pool.
QThreadPool* WorkThreads();

} // namespace Zandrel
