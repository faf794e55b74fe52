// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cmath>
#include <cstdint>

namespace Zandrel {

// The length of (dx, dy): the squares summed in 64 bits (past 46,340 pixels they
// leave 32), the root in double precision, rounded to single precision.
inline float Length(std::int64_t dx, std::int64_t dy)
{
    return static_cast<float>(std::sqrt(static_cast<double>(dx * dx + dy * dy)));
}

} // namespace Zandrel
