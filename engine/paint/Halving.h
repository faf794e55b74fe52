// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QRect>

namespace Zandrel {

// Each pixel of the area (in the smaller image's coordinates) becomes the mean of
// the 2 × 2 pixels below it, channel by channel; past the larger image's last row
// or column its edge pixels count again. Both are 32-bit images of one format.
// Premultiplied pixels averaged so are what a rasteriser that measures coverage
// gives at half the resolution.
void Halve(const QImage& larger, QImage& smaller, const QRect& area);

} // namespace Zandrel
