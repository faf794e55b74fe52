// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/paint/TGlyphLayer.h"

#include "engine/paint/Halving.h"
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
    Clear();
}

void TGlyphLayer::SetRegion(const QRect& tiles)
{
    m_region = tiles;
    const auto outside = [&tiles](std::uint64_t key) {
        return !tiles.contains(TileGrid::TileRect(TileGrid::ColumnOf(key), TileGrid::RowOf(key)));
    };
    const auto outsideItem = [&outside](const auto& item) { return outside(item.first); };
    std::erase_if(m_tiles, outsideItem);
    std::erase_if(m_rough, outsideItem);
    std::erase_if(m_roughGlyphs, outsideItem);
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

void TGlyphLayer::DrawInto(QImage& image, const QRect& area, std::span<const TSymbol* const> glyphs) const
{
    QPainter painter(&image);
    Graphics graphics(painter);
    graphics.SetTextRenderingAntiAlias();
    const QPoint origin = area.topLeft();
    graphics.SetBaseTransform(QTransform::fromScale(m_scale, m_scale) * QTransform::fromTranslate(-origin.x(), -origin.y()));
    for (const TSymbol* glyph : glyphs)
        glyph->Draw(graphics, 0, 0);
}

std::optional<TileGrid::Range> TGlyphLayer::Reach(const QRect& bounds, const QRect& within) const
{
    const QRect reach = WithinRegion(bounds.intersected(within));
    if (reach.isEmpty())
        return std::nullopt;
    return TileGrid::TilesOf(reach);
}

void TGlyphLayer::NoteReach(const TSymbol& glyph, const QRect& bounds, const QRect& within, const QRect& skipped,
                            TileGlyphs& reaching) const
{
    if (const std::optional<TileGrid::Range> tiles = Reach(bounds, within))
        for (int row = tiles->top; row <= tiles->bottom; ++row)
            for (int column = tiles->left; column <= tiles->right; ++column)
                if (!skipped.contains(TileGrid::TileRect(column, row)))
                    reaching[TileGrid::Key(column, row)].push_back(&glyph);
}

void TGlyphLayer::DrawAll(const TileGlyphs& reaching, Tiles* before)
{
    struct Job {
        QImage* tile;
        QRect area;
        const std::vector<const TSymbol*>* glyphs;
    };
    std::vector<Job> jobs;
    jobs.reserve(reaching.size());
    std::size_t drawn = 0;
    for (const auto& [key, glyphs] : reaching) {
        const int column = TileGrid::ColumnOf(key);
        const int row = TileGrid::RowOf(key);
        jobs.push_back(Job{&TileAt(column, row, before), TileGrid::TileRect(column, row), &glyphs});
        drawn += glyphs.size();
    }
    RunOnCores(jobs.size(), drawn, [&](std::size_t i) { DrawInto(*jobs[i].tile, jobs[i].area, *jobs[i].glyphs); });
}

void TGlyphLayer::RunOnCores(std::size_t jobs, std::size_t glyphs, const std::function<void(std::size_t)>& job)
{
    // Tiles are independent images, so they are drawn on every core; for a few
    // glyphs, starting threads would take longer than drawing them.
    constexpr std::size_t kGlyphsWorthThreads = 512;
    std::atomic<std::size_t> next = 0;
    auto work = [&] {
        for (std::size_t i = next++; i < jobs; i = next++)
            job(i);
    };
    std::vector<std::thread> helpers;
    if (glyphs >= kGlyphsWorthThreads && jobs > 1) {
        const unsigned cores = std::min(std::max(std::thread::hardware_concurrency(), 1u), 16u);
        try {
            for (unsigned i = 1; i < cores && i < jobs; ++i)
                helpers.emplace_back(work);
        } catch (const std::system_error&) {
            // Fewer helpers only make it slower: this thread draws what they do not.
        }
    }
    work();
    for (std::thread& helper : helpers)
        helper.join();
}

QRect TGlyphLayer::RefinePieces(std::size_t count)
{
    constexpr int kSide = TileGrid::kTileSize / kPieces;
    struct Job {
        QImage piece;
        QRect area;
        std::vector<const TSymbol*> glyphs;
    };
    std::vector<Job> jobs;
    std::size_t drawn = 0;
    QRect refined;
    for (auto item = m_rough.begin(); item != m_rough.end() && (count == 0 || jobs.size() < count);) {
        const auto [key, pieces] = *item;
        const QRect tileRect = TileGrid::TileRect(TileGrid::ColumnOf(key), TileGrid::RowOf(key));
        const auto noted = m_roughGlyphs.find(key);
        const auto found = m_tiles.find(key);
        std::uint16_t left = found == m_tiles.end() ? 0 : pieces;
        for (int piece = 0; piece < kPieces * kPieces && (count == 0 || jobs.size() < count); ++piece) {
            if (!(left & (1u << piece)))
                continue;
            left &= ~(1u << piece);
            const QRect part((piece % kPieces) * kSide, (piece / kPieces) * kSide, kSide, kSide);
            Job job{PartOf(found->second, part), part.translated(tileRect.topLeft()), {}};
            if (noted != m_roughGlyphs.end())
                for (const TSymbol* glyph : noted->second)
                    if (TileSpaceBounds(*glyph).intersects(job.area))
                        job.glyphs.push_back(glyph);
            drawn += job.glyphs.size();
            refined |= job.area;
            jobs.push_back(std::move(job));
        }
        if (left != 0) {
            item->second = left;
            ++item;
            continue;
        }
        if (noted != m_roughGlyphs.end())
            m_roughGlyphs.erase(noted);
        item = m_rough.erase(item);
    }
    RunOnCores(jobs.size(), drawn, [&jobs, this](std::size_t i) {
        jobs[i].piece.fill(Qt::transparent);
        DrawInto(jobs[i].piece, jobs[i].area, jobs[i].glyphs);
    });
    return refined;
}

void TGlyphLayer::Add(const TSymbol& glyph, Tiles* before)
{
    const TSymbol* const glyphs[] = {&glyph};
    const QRect bounds = TileSpaceBounds(glyph);
    if (const std::optional<TileGrid::Range> tiles = Reach(bounds, bounds))
        for (int row = tiles->top; row <= tiles->bottom; ++row)
            for (int column = tiles->left; column <= tiles->right; ++column)
                DrawInto(TileAt(column, row, before), TileGrid::TileRect(column, row), glyphs);
}

QImage TGlyphLayer::PartOf(QImage& tile, const QRect& part)
{
    QImage image(tile.bits() + part.top() * tile.bytesPerLine() + part.left() * 4, part.width(), part.height(),
                 tile.bytesPerLine(), tile.format());
    image.setDotsPerMeterX(tile.dotsPerMeterX());
    image.setDotsPerMeterY(tile.dotsPerMeterY());
    return image;
}

void TGlyphLayer::HalveFrom(const TGlyphLayer& finer)
{
    m_scale = finer.m_scale / 2;
    Clear();
    m_region.reset();
    std::optional<TileGrid::Range> halved;
    if (finer.m_region) {
        // The tiles whose four finer tiles are all wholly in the finer region.
        const TileGrid::Range below = TileGrid::WholeTilesIn(*finer.m_region);
        halved = TileGrid::Range{(below.left + 1) >> 1, (below.top + 1) >> 1, (below.right - 1) >> 1,
                                 (below.bottom - 1) >> 1};
        m_region = halved->IsEmpty() ? QRect() : TileGrid::RangeRect(*halved);
    }
    constexpr int kHalf = TileGrid::kTileSize / 2;
    for (const auto& [key, child] : finer.m_tiles) {
        const int childColumn = TileGrid::ColumnOf(key);
        const int childRow = TileGrid::RowOf(key);
        const std::uint64_t parent = TileGrid::Key(childColumn >> 1, childRow >> 1);
        if (halved && !halved->Contains(parent))
            continue;
        QImage& tile = TileAt(childColumn >> 1, childRow >> 1, nullptr);
        if (tile.isNull())
            continue;
        // The quarter of the tile that the child's pixels become.
        QImage quarter = PartOf(tile, QRect((childColumn & 1) * kHalf, (childRow & 1) * kHalf, kHalf, kHalf));
        Halve(child, quarter, quarter.rect());
        m_rough[parent] = kAllPieces;
    }
}

void TGlyphLayer::Forget(const TileGrid::Range& tiles, Tiles* before)
{
    std::erase_if(m_tiles, [this, &tiles, before](const auto& item) {
        if (!tiles.Contains(item.first))
            return false;
        m_rough.erase(item.first);
        m_roughGlyphs.erase(item.first);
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

void TGlyphLayer::ForgetNotedGlyphs()
{
    m_roughGlyphs.clear();
    m_roughGlyphsNoted = false;
}

void TGlyphLayer::Clear()
{
    m_tiles.clear();
    m_rough.clear();
    m_roughGlyphs.clear();
    m_roughGlyphsNoted = false;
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
