// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/document/TSymbol.h"
#include "engine/paint/TileGrid.h"

#include <QImage>
#include <QPoint>
#include <QRect>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <unordered_map>
#include <utility>
#include <vector>

namespace Zandrel {

class Graphics;

// Glyphs rasterised once into transparent tiles, so that a repaint composites a
// few images instead of drawing every glyph again. The tiles are in canvas
// coordinates scaled to the device pixels of the screen (TileGrid), halved for
// views far below 100 %, so glyphs stay as sharp as when drawn directly. Tiles
// exist only where glyphs are and within the layer's region, which its owner
// keeps around the view: the layer holds 4 bytes for each pixel of the 256 × 256
// tiles there that glyphs touch, however far apart or large the glyphs are.
class TGlyphLayer {
public:
    // Tiles by key; in a set taken from a layer, a null image stands for a tile the layer did not have.
    using Tiles = std::unordered_map<std::uint64_t, QImage>;
    using Clock = std::chrono::steady_clock;

    // Device pixels per canvas pixel. Changing it forgets every tile.
    void SetScale(double scale);
    double GetScale() const { return m_scale; }
    // The whole tiles (tile space) that the layer keeps; glyphs are drawn only
    // there, and the tiles outside are forgotten. Everywhere unless set.
    void SetRegion(const QRect& tiles);
    const std::optional<QRect>& Region() const { return m_region; }
    // Whether every tile the area (canvas coordinates) meets is within the region.
    bool Keeps(const QRect& area) const;
    // Draws the glyph over what the layer holds, as drawing it directly would. The
    // tiles it changes are added to |before| as they were, unless already there.
    void Add(const TSymbol& glyph, Tiles* before = nullptr);
    // Forgets what the layer holds in the tiles that meet the area (canvas
    // coordinates) and draws again, in order, the glyphs that reach into them.
    template <typename Glyphs>
    void Rebuild(const QRect& area, Glyphs&& glyphs, Tiles* before = nullptr);
    // The same for the tiles that meet an area of tile space.
    template <typename Glyphs>
    void RebuildTiles(const QRect& tileSpace, Glyphs&& glyphs, Tiles* before = nullptr);
    // Notes the glyphs in the tiles of the region outside |held| (tile space, whole
    // tiles), those the region gained, where the layer holds nothing yet: they are
    // drawn by Refine, a glyph layer shown as its tiles come.
    template <typename Glyphs>
    void DrawBeyond(const QRect& held, Glyphs&& glyphs);
    // Makes the layer at half the finer layer's scale from the finer layer's tiles,
    // each pixel the mean of the four below it, instead of drawing the glyphs again.
    // Its region is the tiles whose four finer tiles are all in the finer layer's
    // region. The tiles so made are rough: where glyphs overlap, they are a little
    // darker than the glyphs drawn at that scale, until drawn again from the glyphs.
    void HalveFrom(const TGlyphLayer& finer);
    // Rough tiles, halved or not drawn yet.
    bool HasRoughTiles() const { return !m_rough.empty(); }
    // Draws rough pieces of tiles from the glyphs until the deadline, on every core,
    // and gives the area (tile space) of the pieces finished. A piece cut short by the
    // deadline goes on where it stopped at the next call, and shows once finished.
    // The glyphs must be those the layer was halved or noted for, unchanged since:
    // their places are noted first, in calls that draw nothing unless without a deadline.
    template <typename Glyphs>
    QRect Refine(Clock::time_point deadline, Glyphs&& glyphs);
    // The glyphs the layer was halved for were moved, not changed: their places are
    // noted again at the next Refine, from where they are now.
    void ForgetNotedGlyphs();
    // Puts the tiles in place of the layer's tiles at their keys, and leaves the
    // layer's in their place: exchanging twice gives back what was there.
    void Exchange(Tiles& tiles);
    // Puts the tiles in place of all the layer's tiles, which it leaves in their place.
    void ExchangeAll(Tiles& tiles);
    void Clear();
    // The memory that the tiles' pixels take.
    static qint64 Bytes(const Tiles& tiles);
    qint64 Bytes() const { return Bytes(m_tiles); }

    // Draws the tiles that meet the area (tile space) with the canvas origin at the
    // offset, on a context whose units are device pixels.
    void Composite(Graphics& g, QPoint offset, const QRect& area) const;

private:
    QRect TileSpaceBounds(const TSymbol& glyph) const { return TileGrid::Scaled(glyph.GetBounds(), m_scale); }
    // Forgets the tiles in the range, noting them in |before|.
    void Forget(const TileGrid::Range& tiles, Tiles* before);
    // The tiles that a glyph of the bounds (tile space) reaches into within the area and the region, if any.
    std::optional<TileGrid::Range> Reach(const QRect& bounds, const QRect& within) const;
    // The glyphs that reach into each tile, in the order they are drawn.
    using TileGlyphs = std::unordered_map<std::uint64_t, std::vector<const TSymbol*>>;
    // Notes the glyph in the tiles it reaches within the area, except whole tiles in |skipped|.
    void NoteReach(const TSymbol& glyph, const QRect& bounds, const QRect& within, const QRect& skipped,
                   TileGlyphs& reaching) const;
    // Draws each tile's glyphs into it with one painter, as drawing them one by one would.
    void DrawAll(const TileGlyphs& reaching, Tiles* before);
    QImage& TileAt(int column, int row, Tiles* before);
    // Draws the glyphs from |first| on into the image, whose pixels are the area (tile
    // space), and gives the index of the first glyph not drawn: the end of the glyphs,
    // unless the deadline passed first. Each call draws at least one glyph.
    std::size_t DrawInto(QImage& image, const QRect& area, std::span<const TSymbol* const> glyphs,
                         std::size_t first = 0, Clock::time_point deadline = Clock::time_point::max()) const;
    // An image over the part (the tile's own pixels) of the tile's memory, which
    // drawing into it changes: pieces of one tile can have a painter each.
    static QImage PartOf(QImage& tile, const QRect& part);
    // Runs the jobs on every core when they are worth the helpers' wake-up: enough
    // glyph-tile pairs to draw, say.
    static constexpr std::size_t kGlyphsWorthThreads = 512;
    static void RunOnCores(std::size_t jobs, bool worthThreads, const std::function<void(std::size_t)>& job);

    // A rough tile is drawn a piece at a time, kPieces × kPieces pieces, each a bit in
    // a mask: a piece shows as soon as it is done. Smaller pieces would draw a glyph
    // that crosses their edges more often.
    static constexpr int kPieces = 2;
    static constexpr int kPieceSide = TileGrid::kTileSize / kPieces;
    static constexpr std::uint16_t kAllPieces = (1u << (kPieces * kPieces)) - 1;
    // The tile column or row of a piece column or row.
    static constexpr int TileOfPiece(int piece) { return piece >= 0 ? piece / kPieces : -((kPieces - 1 - piece) / kPieces); }
    // The glyphs that reach each piece of a tile, in the order they are drawn, by tile.
    using PieceGlyphs = std::array<std::vector<const TSymbol*>, kPieces * kPieces>;
    using RoughGlyphs = std::unordered_map<std::uint64_t, PieceGlyphs>;
    static constexpr std::size_t kNotedTogether = 4096;
    // Notes the glyph in the pieces it reaches within the area, in the tiles |noted| takes (column, row).
    template <typename Noted>
    void NotePieces(const TSymbol& glyph, const QRect& bounds, const QRect& within, const Noted& noted,
                    RoughGlyphs& reaching) const;
    // The tiles reached become rough, to be drawn by Refine.
    void DrawLater(RoughGlyphs reaching);
    // DrawBeyond for the glyphs listed, noted on every core.
    void DrawListedBeyond(const QRect& held, const std::vector<const TSymbol*>& glyphs);
    // Notes the glyphs by runs of kNotedTogether, each run on its own, on every core,
    // within the area (or wherever they reach), each run from its next glyph on until
    // the deadline, which the first run left passes by a glyph at least; whether all are.
    template <typename Noted>
    bool NoteRuns(const std::vector<const TSymbol*>& glyphs, const std::optional<QRect>& within, const Noted& noted,
                  std::vector<RoughGlyphs>& runs, std::vector<std::size_t>& runNext, Clock::time_point deadline) const;
    static std::vector<std::size_t> RunStarts(std::size_t runs);
    static std::size_t RunEnd(const std::vector<const TSymbol*>& glyphs, std::size_t run)
    {
        return std::min(glyphs.size(), (run + 1) * kNotedTogether);
    }
    // Gives every tile of |into| its glyphs in all runs, run after run: in the order they are drawn.
    static void MergeRuns(const std::vector<RoughGlyphs>& runs, RoughGlyphs& into);
    // Notes the glyphs listed for noting, on every core, until the deadline; whether all are.
    bool NoteListed(Clock::time_point deadline);
    QRect RefinePieces(Clock::time_point deadline);
    struct PieceJob;
    // The rough pieces to draw, tile by tile in rows from the top left, so that the
    // pieces a slice finishes lie together and a repaint composes few tiles again.
    std::vector<PieceJob> RoughPieces();
    // Forgets the pieces cut short in the tile.
    void ForgetUnfinished(std::uint64_t tile);

    // The part of the tile space area within the region.
    QRect WithinRegion(const QRect& tileSpace) const { return m_region ? tileSpace.intersected(*m_region) : tileSpace; }

    double m_scale = 1.0;
    std::optional<QRect> m_region;
    std::unordered_map<std::uint64_t, QImage> m_tiles;
    // The pieces of each rough tile not yet drawn again, and the glyphs that reach them.
    std::unordered_map<std::uint64_t, std::uint16_t> m_rough;
    RoughGlyphs m_roughGlyphs;
    bool m_roughGlyphsNoted = false;
    // While the glyphs of the rough tiles are being noted: the glyphs listed so far,
    // then, once all are, those of each run of kNotedTogether noted on its own, merged
    // by tile when every run is.
    struct Noting {
        std::vector<const TSymbol*> glyphs;
        bool listed = false;
        // The rough tiles' bounds (tile space).
        QRect within;
        std::vector<RoughGlyphs> runs;
        // The next glyph of each run to note.
        std::vector<std::size_t> runNext;
    };
    Noting m_noting;
    // A piece that a deadline cut short: drawn apart from its tile up to a glyph of those noted for it.
    struct Unfinished {
        QImage drawn;
        std::size_t next;
    };
    // By tile and piece.
    std::map<std::pair<std::uint64_t, int>, Unfinished> m_unfinished;
};

template <typename Glyphs>
void TGlyphLayer::Rebuild(const QRect& area, Glyphs&& glyphs, Tiles* before)
{
    if (!area.isEmpty())
        RebuildTiles(TileGrid::Scaled(area, m_scale), std::forward<Glyphs>(glyphs), before);
}

template <typename Glyphs>
void TGlyphLayer::RebuildTiles(const QRect& tileSpace, Glyphs&& glyphs, Tiles* before)
{
    const QRect within = WithinRegion(tileSpace);
    if (within.isEmpty())
        return;
    const TileGrid::Range tiles = TileGrid::TilesOf(within);
    Forget(tiles, before);
    const QRect rebuilt = TileGrid::RangeRect(tiles);
    TileGlyphs reaching;
    for (const TSymbol& glyph : glyphs)
        NoteReach(glyph, TileSpaceBounds(glyph), rebuilt, QRect(), reaching);
    DrawAll(reaching, before);
}

template <typename Glyphs>
QRect TGlyphLayer::Refine(Clock::time_point deadline, Glyphs&& glyphs)
{
    if (!m_roughGlyphsNoted) {
        // Among a great many glyphs noting them takes slices of their own: listing
        // them goes on from the glyph where the slice before stopped, then they are
        // noted on every core.
        const bool bounded = deadline != Clock::time_point::max();
        if (!m_noting.listed) {
            constexpr std::size_t kBetweenClocks = 1024;
            std::size_t index = 0;
            for (const TSymbol& glyph : glyphs) {
                if (index++ < m_noting.glyphs.size())
                    continue;
                m_noting.glyphs.push_back(&glyph);
                if (bounded && index % kBetweenClocks == 0 && Clock::now() >= deadline)
                    return QRect();
            }
            m_noting.listed = true;
        }
        if (!NoteListed(deadline) || bounded)
            return QRect();
    }
    return RefinePieces(deadline);
}

template <typename Glyphs>
void TGlyphLayer::DrawBeyond(const QRect& held, Glyphs&& glyphs)
{
    std::vector<const TSymbol*> listed;
    for (const TSymbol& glyph : glyphs)
        listed.push_back(&glyph);
    DrawListedBeyond(held, listed);
}

} // namespace Zandrel
