// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/paint/TGlyphLayer.h"

#include "engine/paint/Halving.h"
#include "engine/paint/OnCores.h"
#include "platform/graphics/Graphics.h"

#include "platform/graphics/Font.h"

#include <QPainter>

#include <algorithm>
#include <cstring>

namespace Zandrel {

// Keeps drawn glyphs in a sparse map of tiles and redraws or exchanges those that a change
// touches. Glyphs get into tiles at once, through Add or DrawAll, or later, where bits in m_rough
// mark pieces that RefinePieces draws in slices. A piece cut short waits in m_unfinished with an
// index into its list in m_roughGlyphs, so it must not outlive that list. The maps of tiles and
// pieces change on the calling thread; the drawing jobs write only pixels and their own state. A
// new scale clears everything, since keys and pixels both depend on it.
void TGlyphLayer::SetScale(double scale)
{
    m_scale = scale;
    Clear();
}

// A tile stays only if it lies wholly inside the region. One that goes takes its rough bits, noted
// glyphs and unfinished pieces with it.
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

// Gives the tile to draw into, made transparent if it was missing. In |before|, a missing tile is
// recorded as a null image, and try_emplace leaves an earlier entry alone, so several changes
// sharing one |before| keep the oldest state.
QImage& TGlyphLayer::TileAt(int column, int row, Tiles* before)
{
    const std::uint64_t key = TileGrid::Key(column, row);
    // The reference outlasts later insertions, because an unordered_map does not move its elements
    // when it grows; DrawAll and HalveFrom build on that.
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
    // Qt applies the left factor first, so points are scaled and then moved: at scale 2, canvas x
    // = 100 becomes 200, and lands at 72 in an area that starts at 128.
    graphics.SetBaseTransform(QTransform::fromScale(m_scale, m_scale) * QTransform::fromTranslate(-origin.x(), -origin.y()));
    std::size_t next = first;
    while (next < glyphs.size()) {
        glyphs[next++]->Draw(graphics, 0, 0);
        if (deadline != Clock::time_point::max() && Clock::now() >= deadline)
            break;
    }
    return next;
}

void TGlyphLayer::DrawLater(RoughGlyphs reaching)
{
    // Notes already taken for the rough tiles go on with these; without them, or
    // with only some, Refine notes the glyphs of every rough tile anew, these included.
    const bool noted = m_rough.empty() || m_roughGlyphsNoted;
    if (!noted) {
        m_roughGlyphs.clear();
        m_noting = Noting{};
    }
    for (auto& [key, glyphs] : reaching) {
        // The tile has to exist, even if still transparent, or RoughPieces would take it for one
        // given away and drop its rough bits.
        TileAt(TileGrid::ColumnOf(key), TileGrid::RowOf(key), nullptr);
        m_rough[key] = kAllPieces;
        // An index kept from an earlier list would skip glyphs in the new one.
        ForgetUnfinished(key);
        if (noted)
            m_roughGlyphs[key] = std::move(glyphs);
    }
    // Notes count as complete only if they cover every rough tile; where none was rough before,
    // these alone do.
    m_roughGlyphsNoted = noted;
}

void TGlyphLayer::ForgetUnfinished(std::uint64_t tile)
{
    // Entries sort by tile, then by piece, so pieces 0 to 3 of a tile form one stretch that ends
    // before {tile, 4}.
    m_unfinished.erase(m_unfinished.lower_bound({tile, 0}), m_unfinished.lower_bound({tile, kPieces * kPieces}));
}

std::optional<TileGrid::Range> TGlyphLayer::Reach(const QRect& bounds, const QRect& within) const
{
    const QRect reach = WithinRegion(bounds.intersected(within));
    if (reach.isEmpty())
        return std::nullopt;
    return TileGrid::TilesOf(reach);
}

// Appends the glyph to the list of each tile it reaches, so calls made in drawing order leave
// every list in that order. An empty |skipped| contains no tile and leaves none out.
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
    // TileAt changes m_tiles and |before|, which threads must not do side by side, so all tiles
    // are made here before the first is drawn.
    std::vector<Job> jobs;
    jobs.reserve(reaching.size());
    std::size_t drawn = 0;
    for (const auto& [key, glyphs] : reaching) {
        const int column = TileGrid::ColumnOf(key);
        const int row = TileGrid::RowOf(key);
        jobs.push_back(Job{&TileAt(column, row, before), TileGrid::TileRect(column, row), &glyphs});
        // Counts pairs of glyph and tile: 100 glyphs that each reach 6 tiles make 600, enough for
        // the helpers at a threshold of 512.
        drawn += glyphs.size();
    }
    RunOnCores(jobs.size(), drawn >= kGlyphsWorthThreads,
               [&](std::size_t i) { DrawInto(*jobs[i].tile, jobs[i].area, *jobs[i].glyphs); });
}

void TGlyphLayer::RunOnCores(std::size_t jobs, bool worthThreads, const std::function<void(std::size_t)>& job)
{
    // Tiles are independent images, so they are drawn on every core; for a few
    // glyphs, waking the helpers would take longer than drawing them.
    if (worthThreads && jobs > 1) {
        // Without the qualifier the name would find this member, not the function of the
        // namespace.
        Zandrel::RunOnCores(jobs, job);
        return;
    }
    for (std::size_t i = 0; i < jobs; ++i)
        job(i);
}

// One rough piece on its way through a slice: RoughPieces fills it in, one thread draws it, and
// RefinePieces then either clears its bit in m_rough or stores it in m_unfinished.
struct TGlyphLayer::PieceJob {
    std::uint64_t tile;
    // Counted row by row, 0 and 1 above 2 and 3; also the number of its bit in m_rough.
    int piece;
    // The piece's pixels in tile space, and where they are in the tile's memory.
    QRect area;
    uchar* target;
    qsizetype targetLine;
    // The glyphs that reach the piece, if any.
    const std::vector<const TSymbol*>* glyphs;
    // Drawn apart from the tile, up to the glyph |next|.
    QImage drawn;
    std::size_t next = 0;
    bool finished = false;

    // A piece that no glyph reaches has none left from the start, so it finishes at once as
    // transparent pixels.
    std::size_t Left() const { return glyphs ? glyphs->size() - next : 0; }
};

std::vector<TGlyphLayer::PieceJob> TGlyphLayer::RoughPieces()
{
    // The keys are copied out so that they can be sorted, and because the loop over them erases
    // from m_rough.
    std::vector<std::uint64_t> keys;
    keys.reserve(m_rough.size());
    for (const auto& item : m_rough)
        keys.push_back(item.first);
    std::sort(keys.begin(), keys.end(), [](std::uint64_t a, std::uint64_t b) {
        return std::pair(TileGrid::RowOf(a), TileGrid::ColumnOf(a)) < std::pair(TileGrid::RowOf(b), TileGrid::ColumnOf(b));
    });
    std::vector<PieceJob> jobs;
    for (const std::uint64_t key : keys) {
        const auto tile = m_tiles.find(key);
        if (tile == m_tiles.end()) {
            // Its tile was given away: nothing is left there to draw.
            m_roughGlyphs.erase(key);
            ForgetUnfinished(key);
            m_rough.erase(key);
            continue;
        }
        const QRect tileRect = TileGrid::TileRect(TileGrid::ColumnOf(key), TileGrid::RowOf(key));
        // Made the tile's own here, in one thread, before the pieces are drawn into it on many.
        uchar* const bits = tile->second.bits();
        const qsizetype line = tile->second.bytesPerLine();
        const auto noted = m_roughGlyphs.find(key);
        const std::uint16_t pieces = m_rough.at(key);
        for (int piece = 0; piece < kPieces * kPieces; ++piece) {
            if (!(pieces & (1u << piece)))
                continue;
            // Piece 3 is 3 % 2 = 1 across and 3 / 2 = 1 down, so it starts at (128, 128) in a tile
            // of 256.
            const QPoint at((piece % kPieces) * kPieceSide, (piece / kPieces) * kPieceSide);
            PieceJob job{key,
                         piece,
                         QRect(tileRect.topLeft() + at, QSize(kPieceSide, kPieceSide)),
                         bits + at.y() * line + at.x() * 4,
                         line,
                         noted == m_roughGlyphs.end() ? nullptr : &noted->second[std::size_t(piece)],
                         {},
                         0};
            // The piece leaves the map with its image and index; RefinePieces puts it back if the
            // deadline cuts it short again.
            if (const auto unfinished = m_unfinished.find({key, piece}); unfinished != m_unfinished.end()) {
                job.drawn = std::move(unfinished->second.drawn);
                job.next = unfinished->second.next;
                m_unfinished.erase(unfinished);
            }
            jobs.push_back(std::move(job));
        }
    }
    return jobs;
}

QRect TGlyphLayer::RefinePieces(Clock::time_point deadline)
{
    std::vector<PieceJob> jobs = RoughPieces();
    std::size_t left = 0;
    for (const PieceJob& job : jobs)
        left += job.Left();
    // The first piece goes on whatever the time, so that every slice gets on. A piece
    // finished is put into its tile by the thread that drew it.
    RunOnCores(jobs.size(), left >= kGlyphsWorthThreads, [&jobs, deadline, this](std::size_t i) {
        PieceJob& job = jobs[i];
        if (i != 0 && Clock::now() >= deadline)
            return;
        // Drawing on an image of its own leaves the tile showing its old pixels until the piece is
        // complete.
        if (job.drawn.isNull()) {
            job.drawn = QImage(kPieceSide, kPieceSide, QImage::Format_ARGB32_Premultiplied);
            SetReferenceResolution(job.drawn);
            job.drawn.fill(Qt::transparent);
        }
        if (job.Left() > 0)
            job.next = DrawInto(job.drawn, job.area, *job.glyphs, job.next, deadline);
        if (job.Left() > 0)
            return;
        // The pixels are copied, not blended, so that the rough ones do not show through. Pieces
        // of a tile have no bytes in common, so threads can write to the same tile without a lock.
        for (int y = 0; y < kPieceSide; ++y)
            std::memcpy(job.target + y * job.targetLine, job.drawn.constScanLine(y), std::size_t(kPieceSide) * 4);
        job.finished = true;
    });
    QRect refined;
    for (PieceJob& job : jobs) {
        if (!job.finished) {
            // A piece that was never begun has no image, and its bit in m_rough is enough to bring
            // it back.
            if (!job.drawn.isNull())
                m_unfinished.insert_or_assign({job.tile, job.piece}, Unfinished{std::move(job.drawn), job.next});
            continue;
        }
        refined |= job.area;
        // The entry is sure to be there: each job came from a set bit, and the entry goes only
        // when its last bit is cleared.
        const auto rough = m_rough.find(job.tile);
        // Finishing piece 2 turns the mask 1111 into 1011 (binary); at 0 the tile is no longer
        // rough and its noted glyphs can go.
        rough->second &= std::uint16_t(~(1u << job.piece));
        if (rough->second == 0) {
            m_roughGlyphs.erase(job.tile);
            m_rough.erase(rough);
        }
    }
    return refined;
}

void TGlyphLayer::Add(const TSymbol& glyph, Tiles* before)
{
    const TSymbol* const glyphs[] = {&glyph};
    const QRect bounds = TileSpaceBounds(glyph);
    // Giving the bounds as the area too leaves the region as the only limit.
    if (const std::optional<TileGrid::Range> tiles = Reach(bounds, bounds))
        for (int row = tiles->top; row <= tiles->bottom; ++row)
            for (int column = tiles->left; column <= tiles->right; ++column)
                DrawInto(TileAt(column, row, before), TileGrid::TileRect(column, row), glyphs);
}

QImage TGlyphLayer::PartOf(QImage& tile, const QRect& part)
{
    // bits() first makes the pixels the tile's own if they are shared. The image then refers to
    // that memory without copying or owning it, so the tile must outlive it.
    QImage image(tile.bits() + part.top() * tile.bytesPerLine() + part.left() * 4, part.width(), part.height(),
                 tile.bytesPerLine(), tile.format());
    // An image made over existing memory starts with the default resolution, not the tile's.
    image.setDotsPerMeterX(tile.dotsPerMeterX());
    image.setDotsPerMeterY(tile.dotsPerMeterY());
    return image;
}

void TGlyphLayer::HalveFrom(const TGlyphLayer& finer)
{
    m_scale = finer.m_scale / 2;
    // |finer| has to be another layer, as its tiles are read only after this layer's are gone.
    Clear();
    m_region.reset();
    std::optional<TileGrid::Range> halved;
    if (finer.m_region) {
        // The tiles whose four finer tiles are all wholly in the finer region.
        const TileGrid::Range below = TileGrid::WholeTilesIn(*finer.m_region);
        // Rounds inwards: finer columns 1 to 6 give columns 1 to 2, because column 0 would also
        // need finer column 0, and column 3 finer column 7.
        halved = TileGrid::Range{(below.left + 1) >> 1, (below.top + 1) >> 1, (below.right - 1) >> 1,
                                 (below.bottom - 1) >> 1};
        // An empty region keeps no tile, whereas an unset one keeps them everywhere.
        m_region = halved->IsEmpty() ? QRect() : TileGrid::RangeRect(*halved);
    }
    constexpr int kHalf = TileGrid::kTileSize / 2;
    // Each finer tile becomes a quarter of a tile of its own, so they are halved on every core.
    struct Quarter {
        const QImage* child;
        QImage pixels;
    };
    std::vector<Quarter> quarters;
    quarters.reserve(finer.m_tiles.size());
    for (const auto& [key, child] : finer.m_tiles) {
        const int childColumn = TileGrid::ColumnOf(key);
        const int childRow = TileGrid::RowOf(key);
        // The shift rounds down below zero as well, so finer columns -2 and -1 both go to column
        // -1.
        const std::uint64_t parent = TileGrid::Key(childColumn >> 1, childRow >> 1);
        if (halved && !halved->Contains(parent))
            continue;
        QImage& tile = TileAt(childColumn >> 1, childRow >> 1, nullptr);
        if (tile.isNull())
            continue;
        // The lowest bit picks the half: finer column -2 fills the left one and -1 the right. A
        // quarter without a finer tile stays transparent, as TileAt left it.
        quarters.push_back(Quarter{&child, PartOf(tile, QRect((childColumn & 1) * kHalf, (childRow & 1) * kHalf, kHalf, kHalf))});
        m_rough[parent] = kAllPieces;
    }
    constexpr std::size_t kQuartersWorthThreads = 8;
    RunOnCores(quarters.size(), quarters.size() >= kQuartersWorthThreads, [&quarters](std::size_t i) {
        Halve(*quarters[i].child, quarters[i].pixels, quarters[i].pixels.rect());
    });
}

void TGlyphLayer::Forget(const TileGrid::Range& tiles, Tiles* before)
{
    // The calls inside touch other maps only, so they do not disturb the walk over m_tiles.
    std::erase_if(m_tiles, [this, &tiles, before](const auto& item) {
        if (!tiles.Contains(item.first))
            return false;
        m_rough.erase(item.first);
        m_roughGlyphs.erase(item.first);
        ForgetUnfinished(item.first);
        // This has to happen before the tile goes: TileAt, called later for the redrawing, would
        // find nothing and record a null image. With the entry already here, its try_emplace
        // changes nothing.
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
        // A tile the layer lacks appears here as a null image and is swapped out as one; a null
        // image swapped in means no tile, so its entry is erased. That symmetry lets a second
        // exchange restore both sides.
        QImage& own = m_tiles[key];
        std::swap(own, image);
        if (own.isNull())
            m_tiles.erase(key);
    }
}

void TGlyphLayer::ExchangeAll(Tiles& tiles)
{
    std::swap(m_tiles, tiles);
    // The set carries no rough bits, so the tiles put in count as finished.
    m_rough.clear();
    ForgetNotedGlyphs();
}

void TGlyphLayer::ForgetNotedGlyphs()
{
    // A piece cut short goes on from a place in the glyphs noted.
    m_unfinished.clear();
    m_roughGlyphs.clear();
    // Makes Refine list and note the glyphs from the first one again. m_rough is left alone, so
    // the pieces still to be drawn are not lost.
    m_roughGlyphsNoted = false;
    m_noting = Noting{};
}

// Leaves the scale and the region as they are; HalveFrom resets the region itself.
void TGlyphLayer::Clear()
{
    m_tiles.clear();
    m_rough.clear();
    m_roughGlyphs.clear();
    m_roughGlyphsNoted = false;
    m_noting = Noting{};
    m_unfinished.clear();
}

qint64 TGlyphLayer::Bytes(const Tiles& tiles)
{
    // Null images add 0, and pixels shared between two sets count in full in both.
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
    // Reached when the area spans more tiles than the layer holds: with 3 held and 40 in the area,
    // 3 tests replace 40 lookups.
    for (const auto& [key, tile] : m_tiles)
        if (tiles.Contains(key))
            draw(key, tile);
}

} // namespace Zandrel
