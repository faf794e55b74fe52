// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

namespace Zandrel {

// Undoes a PNG row's filter in place: |row| holds |n| bytes of pixels of |bpp|
// bytes each (3 or 4) as filtered, |above| the row before as unfiltered (zeros
// before the first). False for a filter type that PNG does not have.
bool Unfilter(int filter, std::uint8_t* row, const std::uint8_t* above, int n, int bpp);

} // namespace Zandrel
