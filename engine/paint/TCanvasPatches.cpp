// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/paint/TCanvasPatches.h"

#include <algorithm>

namespace Zandrel {

// Saves rectangles of pixels and swaps them with the canvas in place, so that one set of patches
// goes back and forth between two states.
void TCanvasPatches::Capture(const QImage& canvas, const std::vector<QRect>& areas)
{
    for (const QRect& area : areas) {
        const QRect clipped = area.intersected(canvas.rect());
        if (!clipped.isEmpty())
            m_patches.push_back(Patch{clipped, canvas.copy(clipped)});
    }
}

void TCanvasPatches::Exchange(QImage& canvas)
{
    // Whole bytes, whatever the format: the canvas comes back exactly, alpha included.
    const int bytesPerPixel = canvas.depth() / 8;
    for (Patch& patch : m_patches) {
        const qsizetype rowBytes = qsizetype(patch.area.width()) * bytesPerPixel;
        for (int y = 0; y < patch.area.height(); ++y) {
            uchar* own = canvas.scanLine(patch.area.top() + y) + qsizetype(patch.area.left()) * bytesPerPixel;
            uchar* kept = patch.pixels.scanLine(y);
            // Only the bytes of the area's pixels change places, not the padding that may end a
            // row. The canvas must still have the format and at least the extent it had at
            // Capture, since the sizes come from it and nothing is clipped here.
            std::swap_ranges(own, own + rowBytes, kept);
        }
    }
}

qint64 TCanvasPatches::Bytes() const
{
    qint64 bytes = 0;
    for (const Patch& patch : m_patches)
        bytes += patch.pixels.sizeInBytes();
    return bytes;
}

} // namespace Zandrel
