// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/io/FreedMemory.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace Zandrel {

void ReturnFreedMemory()
{
#if defined(__GLIBC__)
    // The 0 keeps no spare room at the heap's top; without glibc nothing happens.
    malloc_trim(0);
#endif
}

} // namespace Zandrel
