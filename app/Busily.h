// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/widgets/BusyCursor.h"

namespace Zandrel {

// Work that may take a while on a big canvas, under the wait cursor.
template <typename Work>
auto Busily(Work&& work)
{
    const BusyCursor busy;
    return work();
}

} // namespace Zandrel
