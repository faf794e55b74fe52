// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QRect>

#include <cstdint>

namespace Zandrel::TileGrid {

// Canvas coordinates, scaled to device pixels, cut into square tiles; tile (0, 0)
// starts at the canvas origin.
constexpr int kTileSize = 256;

struct Range {
    int left;
    int top;
    int right;
    int bottom;

    bool Contains(std::uint64_t key) const;
    bool IsEmpty() const { return left > right || top > bottom; }
    qint64 Count() const { return qint64(right - left + 1) * (bottom - top + 1); }
};

std::uint64_t Key(int column, int row);
int ColumnOf(std::uint64_t key);
int RowOf(std::uint64_t key);
// The tiles that meet the area.
Range TilesOf(const QRect& area);
// The same for squares of another side, also from the canvas origin.
Range CellsOf(const QRect& area, int side);
// The tiles wholly inside the area; an empty range if there are none.
Range WholeTilesIn(const QRect& area);
QRect TileRect(int column, int row);
QRect RangeRect(const Range& range);
// The area in tile space at the scale, where one unit is a device pixel: every
// device pixel that the area touches, and one more around for rounding.
QRect Scaled(const QRect& area, double scale);
// A tile image at 96 DPI, so that fonts get the same pixel sizes on it as on screen.
QImage NewTile(QImage::Format format);

} // namespace Zandrel::TileGrid
