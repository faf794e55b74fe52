// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QRect>

#include <cstdint>
#include <functional>
#include <unordered_map>

namespace Zandrel {

class Graphics;

// The finished picture of recently shown parts of the canvas (background, canvas,
// cached glyph layers), kept in opaque 256 × 256 tiles in canvas coordinates
// scaled to the view's device pixels, zoom included, so that a repaint copies
// pixels whatever the number of glyphs and the zoom. At most 192 tiles (48 MB)
// are kept; the least recently used go first.
class TViewCache {
public:
    static constexpr std::size_t kMaxTiles = 192;

    // Paints a tile's area (canvas coordinates) on a context shifted so that it lands in the tile.
    using Composer = std::function<void(Graphics& g, QPoint offset, const QRect& area)>;

    // The tile at the column and row, composed first if it is not kept.
    const QImage& Tile(int column, int row, const Composer& compose);
    // Forgets the tiles that meet the area.
    void Invalidate(const QRect& area);
    void Clear();

private:
    struct Entry {
        QImage image;
        std::uint64_t lastUse = 0;
    };

    void EvictOldest();

    std::unordered_map<std::uint64_t, Entry> m_tiles;
    std::uint64_t m_clock = 0;
};

} // namespace Zandrel
