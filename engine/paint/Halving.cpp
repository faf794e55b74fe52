// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/paint/Halving.h"

#include <algorithm>
#include <cstdint>

namespace Zandrel {

// Averages blocks of four source pixels into one, byte by byte, after clipping the area to the
// smaller image, so an area that misses it writes nothing.
void Halve(const QImage& larger, QImage& smaller, const QRect& area)
{
    const QRect within = area.intersected(smaller.rect());
    const int lastX = larger.width() - 1;
    const int lastY = larger.height() - 1;
    for (int y = within.top(); y <= within.bottom(); ++y) {
        const auto* upper = reinterpret_cast<const std::uint8_t*>(larger.constScanLine(std::min(2 * y, lastY)));
        const auto* lower = reinterpret_cast<const std::uint8_t*>(larger.constScanLine(std::min(2 * y + 1, lastY)));
        auto* out = reinterpret_cast<std::uint8_t*>(smaller.scanLine(y));
        for (int x = within.left(); x <= within.right(); ++x) {
            const int left = 4 * (2 * x);
            // With a larger width of 5, x = 2 reads column 4 twice. The left column is not
            // clamped, so the smaller image may be at most 3 wide here.
            const int right = 4 * std::min(2 * x + 1, lastX);
            for (int channel = 0; channel < 4; ++channel) {
                const unsigned sum = upper[left + channel] + upper[right + channel] + lower[left + channel] +
                                     lower[right + channel];
                // Adding 2 rounds to nearest: a sum of 6 gives 2, not 1.
                out[4 * x + channel] = static_cast<std::uint8_t>((sum + 2) / 4);
            }
        }
    }
}

} // namespace Zandrel
