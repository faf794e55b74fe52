// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/paint/TGlyphLayer.h"

#include "engine/paint/Halving.h"
#include "platform/graphics/Graphics.h"

#include "platform/graphics/Font.h"

#include <QPainter>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <system_error>
#include <thread>

#include <sched.h>

namespace Zandrel {

namespace {

// The cores this process may run on, which may be fewer than the machine has.
unsigned UsableCores()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof(set), &set) == 0)
        return unsigned(std::max(CPU_COUNT(&set), 1));
    return std::max(std::thread::hardware_concurrency(), 1u);
}

} // namespace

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
    std::erase_if(m_unfinished, [&outside](const auto& item) { return outside(item.first.first); });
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

std::size_t TGlyphLayer::DrawInto(QImage& image, const QRect& area, std::span<const TSymbol* const> glyphs,
                                  std::size_t first, Clock::time_point deadline) const
{
    QPainter painter(&image);
    Graphics graphics(painter);
    graphics.SetTextRenderingAntiAlias();
    const QPoint origin = area.topLeft();
    graphics.SetBaseTransform(QTransform::fromScale(m_scale, m_scale) * QTransform::fromTranslate(-origin.x(), -origin.y()));
    std::size_t next = first;
    while (next < glyphs.size()) {
        glyphs[next++]->Draw(graphics, 0, 0);
        if (deadline != Clock::time_point::max() && Clock::now() >= deadline)
            break;
    }
    return next;
}

void TGlyphLayer::DrawLater(TileGlyphs reaching)
{
    // Notes already taken for the rough tiles go on with these; without them, or
    // with only some, Refine notes the glyphs of every rough tile anew, these included.
    const bool noted = m_rough.empty() || m_roughGlyphsNoted;
    if (!noted) {
        m_roughGlyphs.clear();
        m_notedGlyphs = 0;
    }
    for (auto& [key, glyphs] : reaching) {
        TileAt(TileGrid::ColumnOf(key), TileGrid::RowOf(key), nullptr);
        m_rough[key] = kAllPieces;
        ForgetUnfinished(key);
        if (noted)
            m_roughGlyphs[key] = std::move(glyphs);
    }
    m_roughGlyphsNoted = noted;
}

void TGlyphLayer::ForgetUnfinished(std::uint64_t tile)
{
    m_unfinished.erase(m_unfinished.lower_bound({tile, 0}), m_unfinished.lower_bound({tile, kPieces * kPieces}));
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
        const unsigned cores = std::min(UsableCores(), 16u);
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

struct TGlyphLayer::PieceJob {
    std::uint64_t tile;
    int piece;
    // The piece's pixels in tile space.
    QRect area;
    // The glyphs that reach the tile, and of them, once picked out, those that reach the piece.
    const std::vector<const TSymbol*>* noted;
    std::optional<std::vector<const TSymbol*>> glyphs;
    // Drawn apart from the tile, from the glyph |next| on.
    QImage drawn;
    std::size_t next = 0;
};

std::vector<TGlyphLayer::PieceJob> TGlyphLayer::NextPieces(std::size_t count) const
{
    constexpr int kSide = TileGrid::kTileSize / kPieces;
    std::vector<PieceJob> jobs;
    const auto add = [&](std::uint64_t key, int piece, const Unfinished* unfinished) {
        const QRect tileRect = TileGrid::TileRect(TileGrid::ColumnOf(key), TileGrid::RowOf(key));
        const QRect part((piece % kPieces) * kSide, (piece / kPieces) * kSide, kSide, kSide);
        const auto noted = m_roughGlyphs.find(key);
        PieceJob job{key, piece, part.translated(tileRect.topLeft()),
                     noted == m_roughGlyphs.end() ? nullptr : &noted->second, std::nullopt, {}, 0};
        if (unfinished) {
            job.glyphs = unfinished->glyphs;
            job.drawn = unfinished->drawn;
            job.next = unfinished->next;
        }
        jobs.push_back(std::move(job));
    };
    for (const auto& [at, unfinished] : m_unfinished) {
        if (jobs.size() >= count)
            return jobs;
        add(at.first, at.second, &unfinished);
    }
    for (const auto& [key, pieces] : m_rough) {
        for (int piece = 0; piece < kPieces * kPieces; ++piece) {
            if (jobs.size() >= count)
                return jobs;
            if ((pieces & (1u << piece)) && !m_unfinished.contains({key, piece}))
                add(key, piece, nullptr);
        }
    }
    return jobs;
}

QRect TGlyphLayer::RefinePieces(Clock::time_point deadline)
{
    constexpr int kSide = TileGrid::kTileSize / kPieces;
    QRect refined;
    const std::size_t batch = 4 * std::size_t(UsableCores());
    while (!m_rough.empty()) {
        std::vector<PieceJob> jobs = NextPieces(batch);
        std::size_t drawn = 0;
        for (const PieceJob& job : jobs)
            drawn += job.glyphs ? job.glyphs->size() - job.next : job.noted ? job.noted->size() : 0;
        // The first piece goes on whatever the time, so that every slice gets on.
        // Picking out a piece's glyphs is drawing's work too, on every core.
        RunOnCores(jobs.size(), drawn, [&jobs, deadline, this](std::size_t i) {
            PieceJob& job = jobs[i];
            if (i != 0 && Clock::now() >= deadline)
                return;
            if (!job.glyphs) {
                job.glyphs.emplace();
                if (job.noted)
                    for (const TSymbol* glyph : *job.noted)
                        if (TileSpaceBounds(*glyph).intersects(job.area))
                            job.glyphs->push_back(glyph);
                job.drawn = QImage(kSide, kSide, QImage::Format_ARGB32_Premultiplied);
                SetReferenceResolution(job.drawn);
                job.drawn.fill(Qt::transparent);
            }
            if (!job.glyphs->empty())
                job.next = DrawInto(job.drawn, job.area, *job.glyphs, job.next, deadline);
        });
        bool cut = false;
        for (PieceJob& job : jobs) {
            if (!job.glyphs) {
                cut = true;
                continue;
            }
            if (job.next < job.glyphs->size()) {
                cut = true;
                m_unfinished.insert_or_assign({job.tile, job.piece},
                                              Unfinished{std::move(job.drawn), job.next, std::move(*job.glyphs)});
                continue;
            }
            m_unfinished.erase({job.tile, job.piece});
            const auto rough = m_rough.find(job.tile);
            if (rough == m_rough.end())
                continue;
            const auto tile = m_tiles.find(job.tile);
            if (tile == m_tiles.end()) {
                // Its tile was given away: nothing is left there to draw.
                m_roughGlyphs.erase(job.tile);
                ForgetUnfinished(job.tile);
                m_rough.erase(rough);
                continue;
            }
            const QPoint at = job.area.topLeft() - TileGrid::TileRect(TileGrid::ColumnOf(job.tile),
                                                                       TileGrid::RowOf(job.tile)).topLeft();
            QImage part = PartOf(tile->second, QRect(at, job.area.size()));
            for (int y = 0; y < part.height(); ++y)
                std::memcpy(part.scanLine(y), job.drawn.constScanLine(y), std::size_t(part.width()) * 4);
            refined |= job.area;
            rough->second &= std::uint16_t(~(1u << job.piece));
            if (rough->second == 0) {
                m_roughGlyphs.erase(job.tile);
                m_rough.erase(rough);
            }
        }
        if (cut || Clock::now() >= deadline)
            break;
    }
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
        ForgetUnfinished(item.first);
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
        ForgetUnfinished(key);
        QImage& own = m_tiles[key];
        std::swap(own, image);
        if (own.isNull())
            m_tiles.erase(key);
    }
}

void TGlyphLayer::ExchangeAll(Tiles& tiles)
{
    std::swap(m_tiles, tiles);
    m_rough.clear();
    ForgetNotedGlyphs();
}

void TGlyphLayer::ForgetNotedGlyphs()
{
    // A piece cut short goes on from a place in the glyphs noted.
    m_unfinished.clear();
    m_roughGlyphs.clear();
    m_roughGlyphsNoted = false;
    m_notedGlyphs = 0;
}

void TGlyphLayer::Clear()
{
    m_tiles.clear();
    m_rough.clear();
    m_roughGlyphs.clear();
    m_roughGlyphsNoted = false;
    m_notedGlyphs = 0;
    m_unfinished.clear();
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
