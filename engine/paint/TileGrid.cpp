// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/paint/TileGrid.h"

#include "platform/graphics/Font.h"

#include <cmath>

namespace Zandrel::TileGrid {

namespace {

// Integer division rounds towards zero and would put -1 / 256 in tile 0; rounding down gives -1,
// so tiles left of and above the origin keep their full size.
int FloorDiv(int value, int divisor)
{
    return static_cast<int>(std::floor(static_cast<double>(value) / divisor));
}

} // namespace

bool Range::Contains(std::uint64_t key) const
{
    const int column = ColumnOf(key);
    const int row = RowOf(key);
    return column >= left && column <= right && row >= top && row <= bottom;
}

std::uint64_t Key(int column, int row)
{
    // The row passes through 32 unsigned bits first: a row of -1 widened directly would set all
    // the upper bits and overwrite the column.
    return (std::uint64_t(std::uint32_t(column)) << 32) | std::uint32_t(row);
}

int ColumnOf(std::uint64_t key)
{
    // The cast to a signed 32-bit value brings negative columns back: 0xFFFFFFFF becomes -1.
    return static_cast<int>(static_cast<std::int32_t>(key >> 32));
}

int RowOf(std::uint64_t key)
{
    return static_cast<int>(static_cast<std::int32_t>(key & 0xFFFFFFFFu));
}

Range TilesOf(const QRect& area)
{
    return CellsOf(area, kTileSize);
}

Range CellsOf(const QRect& area, int side)
{
    // QRect's right and bottom are the last pixels inside, so an area 256 wide from x = 0 ends at
    // 255 and meets tile 0 only.
    return Range{FloorDiv(area.left(), side), FloorDiv(area.top(), side), FloorDiv(area.right(), side),
                 FloorDiv(area.bottom(), side)};
}

Range WholeTilesIn(const QRect& area)
{
    // The near edges round up to a tile's start and the far edges round down to a tile's end. For
    // x from 10 to 600 this gives 265 / 256 = 1 and 601 / 256 - 1 = 1, so tile 1 alone; for 10 to
    // 300 it gives left 1 and right 0, an empty range.
    return Range{FloorDiv(area.left() + kTileSize - 1, kTileSize), FloorDiv(area.top() + kTileSize - 1, kTileSize),
                 FloorDiv(area.right() + 1, kTileSize) - 1, FloorDiv(area.bottom() + 1, kTileSize) - 1};
}

QRect TileRect(int column, int row)
{
    return QRect(column * kTileSize, row * kTileSize, kTileSize, kTileSize);
}

QRect RangeRect(const Range& range)
{
    return TileRect(range.left, range.top).united(TileRect(range.right, range.bottom));
}

QRect Scaled(const QRect& area, double scale)
{
    // At scale 1 pixels map exactly, so no margin is added; an empty area stays empty instead of
    // growing by the margin below.
    if (scale == 1.0 || area.isEmpty())
        return area;
    const QRectF scaled(area.x() * scale, area.y() * scale, area.width() * scale, area.height() * scale);
    return scaled.toAlignedRect().adjusted(-1, -1, 1, 1);
}

QImage NewTile(QImage::Format format)
{
    // QImage leaves the pixels uninitialised, so whoever takes a tile must fill or paint all of
    // it.
    QImage tile(kTileSize, kTileSize, format);
    SetReferenceResolution(tile);
    return tile;
}

} // namespace Zandrel::TileGrid
