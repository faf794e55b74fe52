/*
 * Draws glyphs into square tiles held in a map by column and row, then copies those tiles to the
 * screen. Add and Rebuild turn a glyph's bounds into a range of tiles and draw the glyph into each
 * of them, creating a tile at its first glyph. Rebuild erases whole tiles beforehand, while
 * Composite reads the map and creates nothing.
 */
#include "engine/TGlyphLayer.h"

#include "platform/Graphics.h"

#include <QPainter>

#include <cmath>

namespace Zandrel {

namespace {

constexpr int kDotsPerMeterAt96Dpi = 3780;

// Rounds down, where plain division rounds toward zero: -1 / 256 would give 0 and share the
// origin's tile, but here gives -1.
int FloorDiv(int value, int divisor)
{
    return static_cast<int>(std::floor(static_cast<double>(value) / divisor));
}

} // namespace

TGlyphLayer::TileRange TGlyphLayer::TilesOf(const QRect& area)
{
    // QRect's right and bottom are the last pixels inside, so the range includes both ends: x from
    // 0 to 255 is column 0 alone.
    return TileRange{FloorDiv(area.left(), kTileSize), FloorDiv(area.top(), kTileSize),
                     FloorDiv(area.right(), kTileSize), FloorDiv(area.bottom(), kTileSize)};
}

std::uint64_t TGlyphLayer::Key(int column, int row)
{
    // Each half passes through 32 unsigned bits, or a negative row would spread its sign over the
    // column.
    return (std::uint64_t(std::uint32_t(column)) << 32) | std::uint32_t(row);
}

QImage& TGlyphLayer::TileAt(int column, int row)
{
    // A missing key yields a null image here, which marks the tile as new.
    QImage& tile = m_tiles[Key(column, row)];
    if (tile.isNull()) {
        tile = QImage(kTileSize, kTileSize, QImage::Format_ARGB32_Premultiplied);
        tile.setDotsPerMeterX(kDotsPerMeterAt96Dpi);
        tile.setDotsPerMeterY(kDotsPerMeterAt96Dpi);
        tile.fill(Qt::transparent);
    }
    return tile;
}

void TGlyphLayer::DrawInto(QImage& tile, int column, int row, TSymbol& glyph)
{
    QPainter painter(&tile);
    Graphics graphics(painter);
    graphics.SetTextRenderingAntiAlias();
    // The shift moves the tile's corner to the origin: in column 2, canvas x 520 lands on 8. What
    // falls outside is clipped and drawn by the neighbouring tile.
    glyph.Draw(graphics, -column * kTileSize, -row * kTileSize);
}

void TGlyphLayer::Add(TSymbol& glyph)
{
    const TileRange tiles = TilesOf(glyph.GetBounds());
    for (int row = tiles.top; row <= tiles.bottom; ++row)
        for (int column = tiles.left; column <= tiles.right; ++column)
            DrawInto(TileAt(column, row), column, row, glyph);
}

void TGlyphLayer::Rebuild(const QRect& area, std::vector<std::vector<TSymbol>>& strokes)
{
    if (area.isEmpty())
        return;
    const TileRange tiles = TilesOf(area);
    for (int row = tiles.top; row <= tiles.bottom; ++row)
        for (int column = tiles.left; column <= tiles.right; ++column)
            m_tiles.erase(Key(column, row));
    // Whole tiles were erased, so the glyphs are sought in all of their area, not just in the one
    // asked for.
    const QRect rebuilt(tiles.left * kTileSize, tiles.top * kTileSize, (tiles.right - tiles.left + 1) * kTileSize,
                        (tiles.bottom - tiles.top + 1) * kTileSize);
    for (std::vector<TSymbol>& stroke : strokes) {
        for (TSymbol& glyph : stroke) {
            // Without this clipping, a glyph that reaches into a kept tile would be drawn there
            // twice, thickening its smooth edges.
            const QRect reach = glyph.GetBounds().intersected(rebuilt);
            if (reach.isEmpty())
                continue;
            const TileRange touched = TilesOf(reach);
            for (int row = touched.top; row <= touched.bottom; ++row)
                for (int column = touched.left; column <= touched.right; ++column)
                    DrawInto(TileAt(column, row), column, row, glyph);
        }
    }
}

void TGlyphLayer::Clear()
{
    m_tiles.clear();
}

void TGlyphLayer::Composite(Graphics& g, QPoint offset, const QRect& area) const
{
    if (m_tiles.empty() || area.isEmpty())
        return;
    const TileRange tiles = TilesOf(area);
    const qint64 inArea = qint64(tiles.right - tiles.left + 1) * (tiles.bottom - tiles.top + 1);
    auto draw = [&g, offset](int column, int row, const QImage& tile) {
        g.DrawImageUnscaled(tile, offset.x() + column * kTileSize, offset.y() + row * kTileSize);
    };
    // Tiles never overlap, so they may be walked in any order: the area's or the layer's, whichever is shorter.
    if (inArea <= qint64(m_tiles.size())) {
        for (int row = tiles.top; row <= tiles.bottom; ++row) {
            for (int column = tiles.left; column <= tiles.right; ++column) {
                const auto found = m_tiles.find(Key(column, row));
                if (found != m_tiles.end())
                    draw(column, row, found->second);
            }
        }
        return;
    }
    for (const auto& [key, tile] : m_tiles) {
        // Undoes Key; the signed casts bring negative columns and rows back.
        const int column = static_cast<int>(std::int32_t(key >> 32));
        const int row = static_cast<int>(std::int32_t(key & 0xFFFFFFFFu));
        if (column >= tiles.left && column <= tiles.right && row >= tiles.top && row <= tiles.bottom)
            draw(column, row, tile);
    }
}

} // namespace Zandrel
