#include "engine/paint/TGlyphLayer.h"

#include "platform/graphics/Graphics.h"

#include <QPainter>

#include <algorithm>
#include <atomic>
#include <system_error>
#include <thread>

namespace Zandrel {

void TGlyphLayer::SetScale(double scale)
{
    m_scale = scale;
    m_tiles.clear();
}

void TGlyphLayer::SetRegion(const QRect& tiles)
{
    m_region = tiles;
    std::erase_if(m_tiles, [&tiles](const auto& item) {
        return !tiles.contains(TileGrid::TileRect(TileGrid::ColumnOf(item.first), TileGrid::RowOf(item.first)));
    });
}

bool TGlyphLayer::Keeps(const QRect& area) const
{
    return !m_region || m_region->contains(TileGrid::RangeRect(TileGrid::TilesOf(TileGrid::Scaled(area, m_scale))));
}

QImage& TGlyphLayer::TileAt(int column, int row, Tiles* before)
{
    const std::uint64_t key = TileGrid::Key(column, row);
    QImage& tile = m_tiles[key];
    // The tile is shared with |before|, so drawing into it copies it first.
    if (before)
        before->try_emplace(key, tile);
    if (tile.isNull()) {
        tile = TileGrid::NewTile(QImage::Format_ARGB32_Premultiplied);
        tile.fill(Qt::transparent);
    }
    return tile;
}

void TGlyphLayer::DrawInto(QImage& tile, int column, int row, const TSymbol& glyph) const
{
    const TSymbol* const glyphs[] = {&glyph};
    DrawInto(tile, column, row, glyphs);
}

void TGlyphLayer::DrawInto(QImage& tile, int column, int row, std::span<const TSymbol* const> glyphs) const
{
    QPainter painter(&tile);
    Graphics graphics(painter);
    graphics.SetTextRenderingAntiAlias();
    const QPoint origin = TileGrid::TileRect(column, row).topLeft();
    graphics.SetBaseTransform(QTransform::fromScale(m_scale, m_scale) * QTransform::fromTranslate(-origin.x(), -origin.y()));
    for (const TSymbol* glyph : glyphs)
        glyph->Draw(graphics, 0, 0);
}

std::optional<TileGrid::Range> TGlyphLayer::Reach(const TSymbol& glyph, const QRect& within) const
{
    const QRect reach = WithinRegion(TileSpaceBounds(glyph).intersected(within));
    if (reach.isEmpty())
        return std::nullopt;
    return TileGrid::TilesOf(reach);
}

void TGlyphLayer::NoteReach(const TSymbol& glyph, const QRect& within, TileGlyphs& reaching) const
{
    if (const std::optional<TileGrid::Range> tiles = Reach(glyph, within))
        for (int row = tiles->top; row <= tiles->bottom; ++row)
            for (int column = tiles->left; column <= tiles->right; ++column)
                reaching[TileGrid::Key(column, row)].push_back(&glyph);
}

void TGlyphLayer::DrawAll(const TileGlyphs& reaching, Tiles* before)
{
    struct Job {
        QImage* tile;
        int column;
        int row;
        const std::vector<const TSymbol*>* glyphs;
    };
    std::vector<Job> jobs;
    jobs.reserve(reaching.size());
    std::size_t drawn = 0;
    for (const auto& [key, glyphs] : reaching) {
        const int column = TileGrid::ColumnOf(key);
        const int row = TileGrid::RowOf(key);
        jobs.push_back(Job{&TileAt(column, row, before), column, row, &glyphs});
        drawn += glyphs.size();
    }
    // Tiles are independent images, so they are drawn on every core; for a few
    // glyphs, starting threads would take longer than drawing them.
    constexpr std::size_t kGlyphsWorthThreads = 512;
    std::atomic<std::size_t> next = 0;
    auto draw = [&] {
        for (std::size_t i = next++; i < jobs.size(); i = next++)
            DrawInto(*jobs[i].tile, jobs[i].column, jobs[i].row, *jobs[i].glyphs);
    };
    std::vector<std::thread> helpers;
    if (drawn >= kGlyphsWorthThreads && jobs.size() > 1) {
        const unsigned cores = std::min(std::max(std::thread::hardware_concurrency(), 1u), 16u);
        try {
            for (unsigned i = 1; i < cores && i < jobs.size(); ++i)
                helpers.emplace_back(draw);
        } catch (const std::system_error&) {
            // Fewer helpers only make it slower: this thread draws what they do not.
        }
    }
    draw();
    for (std::thread& helper : helpers)
        helper.join();
}

void TGlyphLayer::Add(const TSymbol& glyph, Tiles* before)
{
    if (const std::optional<TileGrid::Range> tiles = Reach(glyph, TileSpaceBounds(glyph)))
        for (int row = tiles->top; row <= tiles->bottom; ++row)
            for (int column = tiles->left; column <= tiles->right; ++column)
                DrawInto(TileAt(column, row, before), column, row, glyph);
}

void TGlyphLayer::Forget(const TileGrid::Range& tiles, Tiles* before)
{
    std::erase_if(m_tiles, [&tiles, before](const auto& item) {
        if (!tiles.Contains(item.first))
            return false;
        if (before)
            before->try_emplace(item.first, item.second);
        return true;
    });
}

void TGlyphLayer::Exchange(Tiles& tiles)
{
    for (auto& [key, image] : tiles) {
        // Tiles outside the region are not the layer's: they are drawn anew when it comes to include them.
        if (m_region && !m_region->contains(TileGrid::TileRect(TileGrid::ColumnOf(key), TileGrid::RowOf(key))))
            continue;
        QImage& own = m_tiles[key];
        std::swap(own, image);
        if (own.isNull())
            m_tiles.erase(key);
    }
}

void TGlyphLayer::Clear()
{
    m_tiles.clear();
}

qint64 TGlyphLayer::Bytes(const Tiles& tiles)
{
    qint64 bytes = 0;
    for (const auto& item : tiles)
        bytes += item.second.sizeInBytes();
    return bytes;
}

void TGlyphLayer::Composite(Graphics& g, QPoint offset, const QRect& area) const
{
    if (m_tiles.empty() || area.isEmpty())
        return;
    const TileGrid::Range tiles = TileGrid::TilesOf(area);
    auto draw = [&g, offset](std::uint64_t key, const QImage& tile) {
        const QPoint origin = TileGrid::TileRect(TileGrid::ColumnOf(key), TileGrid::RowOf(key)).topLeft();
        g.DrawImageUnscaled(tile, offset.x() + origin.x(), offset.y() + origin.y());
    };
    // Tiles never overlap, so they may be walked in any order: the area's or the layer's, whichever is shorter.
    if (tiles.Count() <= qint64(m_tiles.size())) {
        for (int row = tiles.top; row <= tiles.bottom; ++row) {
            for (int column = tiles.left; column <= tiles.right; ++column) {
                const std::uint64_t key = TileGrid::Key(column, row);
                if (const auto found = m_tiles.find(key); found != m_tiles.end())
                    draw(key, found->second);
            }
        }
        return;
    }
    for (const auto& [key, tile] : m_tiles)
        if (tiles.Contains(key))
            draw(key, tile);
}

} // namespace Zandrel
