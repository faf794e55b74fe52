// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/paint/TViewCache.h"

#include "engine/paint/TileGrid.h"
#include "platform/graphics/Graphics.h"

#include <QPainter>

#include <algorithm>

namespace Zandrel {

const QImage& TViewCache::Tile(int column, int row, const Composer& compose)
{
    Entry& entry = m_tiles[TileGrid::Key(column, row)];
    entry.lastUse = ++m_clock;
    // A key seen for the first time gets an entry with a null image, which is what marks the tile
    // as not composed yet.
    if (entry.image.isNull()) {
        entry.image = TileGrid::NewTile(QImage::Format_RGB32);
        QPainter painter(&entry.image);
        Graphics graphics(painter);
        const QRect area = TileGrid::TileRect(column, row);
        // The offset moves the tile's corner to (0, 0): column 2 starts at x = 512, so everything
        // is drawn shifted by -512.
        compose(graphics, -area.topLeft(), area);
        painter.end();
        // The entry just composed carries the highest clock value, so the eviction takes another
        // one. Erasing from an unordered_map leaves references to other elements valid, so the
        // image returned below survives it, but a later call may drop it.
        if (m_tiles.size() > kMaxTiles)
            EvictOldest();
    }
    return entry.image;
}

// This scans every entry, which is acceptable because it runs only after a tile was composed and
// the map holds little more than kMaxTiles.
void TViewCache::EvictOldest()
{
    const auto oldest = std::min_element(m_tiles.begin(), m_tiles.end(), [](const auto& a, const auto& b) {
        return a.second.lastUse < b.second.lastUse;
    });
    m_tiles.erase(oldest);
}

void TViewCache::Invalidate(const QRect& area)
{
    if (area.isEmpty() || m_tiles.empty())
        return;
    // The area has to be in the tiles' own space, canvas coordinates already scaled to the view.
    const TileGrid::Range tiles = TileGrid::TilesOf(area);
    std::erase_if(m_tiles, [&tiles](const auto& item) { return tiles.Contains(item.first); });
}

void TViewCache::Clear()
{
    m_tiles.clear();
}

} // namespace Zandrel
