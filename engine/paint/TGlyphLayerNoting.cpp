// SPDX-License-Identifier: GPL-3.0-or-later
// How the glyph layer notes which glyphs reach which pieces of its tiles, on every core.
#include "engine/paint/TGlyphLayer.h"

#include "engine/paint/TileGrid.h"

#include <algorithm>

namespace Zandrel {

// Splits a glyph list into runs of kNotedTogether, each noting into its own map, so that cores
// share no container. NoteRuns takes each run through NotePieces and keeps in runNext where it
// stopped; MergeRuns then joins the maps in run order, which keeps the list's order within each
// piece. DrawListedBeyond goes through this in one call, while NoteListed can stop at a deadline
// and carry on from m_noting in a later call.
template <typename Noted>
void TGlyphLayer::NotePieces(const TSymbol& glyph, const QRect& bounds, const QRect& within, const Noted& noted,
                             RoughGlyphs& reaching) const
{
    const QRect reach = WithinRegion(bounds.intersected(within));
    if (reach.isEmpty())
        return;
    const TileGrid::Range pieces = TileGrid::CellsOf(reach, kPieceSide);
    for (int row = pieces.top; row <= pieces.bottom; ++row) {
        const int tileRow = TileOfPiece(row);
        int tileColumn = TileOfPiece(pieces.left);
        PieceGlyphs* tile = noted(tileColumn, tileRow) ? &reaching[TileGrid::Key(tileColumn, tileRow)] : nullptr;
        for (int column = pieces.left; column <= pieces.right; ++column) {
            if (TileOfPiece(column) != tileColumn) {
                tileColumn = TileOfPiece(column);
                tile = noted(tileColumn, tileRow) ? &reaching[TileGrid::Key(tileColumn, tileRow)] : nullptr;
            }
            // Pieces are indexed row by row within their tile: were kPieces 4, piece row 6 and
            // column 5 would lie in tile (1, 1) at (6 - 4) * 4 + 5 - 4 = 9.
            if (tile)
                (*tile)[(row - tileRow * kPieces) * kPieces + column - tileColumn * kPieces].push_back(&glyph);
        }
    }
}

template <typename Noted>
bool TGlyphLayer::NoteRuns(const std::vector<const TSymbol*>& glyphs, const std::optional<QRect>& within,
                           const Noted& noted, std::vector<RoughGlyphs>& runs, std::vector<std::size_t>& runNext,
                           Clock::time_point deadline) const
{
    std::vector<std::size_t> left;
    for (std::size_t run = 0; run < runs.size(); ++run)
        if (runNext[run] < RunEnd(glyphs, run))
            left.push_back(run);
    // A glyph may reach many pieces: the clock is asked every few glyphs.
    constexpr std::size_t kBetweenClocks = 256;
    // Tasks write only their own run's map and runNext entry, so no lock is needed; |noted| is
    // shared between them and must only read.
    RunOnCores(left.size(), glyphs.size() >= kGlyphsWorthThreads, [&](std::size_t i) {
        const std::size_t run = left[i];
        const std::size_t end = RunEnd(glyphs, run);
        const std::size_t first = runNext[run];
        // The counter is a reference into runNext, so returning early leaves it at the first glyph
        // not yet noted.
        for (std::size_t& glyph = runNext[run]; glyph < end; ++glyph) {
            // The first unfinished run skips the clock for its first glyph, so a call whose
            // deadline has already passed still makes progress.
            if ((i != 0 || glyph != first) && glyph % kBetweenClocks == 0 && Clock::now() >= deadline)
                return;
            const QRect bounds = TileSpaceBounds(*glyphs[glyph]);
            NotePieces(*glyphs[glyph], bounds, within.value_or(bounds), noted, runs[run]);
        }
    });
    for (std::size_t run : left)
        if (runNext[run] < RunEnd(glyphs, run))
            return false;
    return true;
}

std::vector<std::size_t> TGlyphLayer::RunStarts(std::size_t runs)
{
    std::vector<std::size_t> starts(runs);
    for (std::size_t run = 0; run < runs; ++run)
        starts[run] = run * kNotedTogether;
    return starts;
}

// Fills only the tiles already keyed in |into|; callers must add the keys first, and tiles missing
// there are dropped.
void TGlyphLayer::MergeRuns(const std::vector<RoughGlyphs>& runs, RoughGlyphs& into)
{
    std::vector<std::pair<std::uint64_t, PieceGlyphs*>> tiles;
    tiles.reserve(into.size());
    std::size_t glyphs = 0;
    for (auto& [key, pieces] : into)
        tiles.emplace_back(key, &pieces);
    // A glyph counts once for each piece it reaches, as that is how many pointers are copied.
    for (const RoughGlyphs& run : runs)
        for (const auto& item : run)
            for (const auto& piece : item.second)
                glyphs += piece.size();
    RunOnCores(tiles.size(), glyphs >= kGlyphsWorthThreads, [&](std::size_t i) {
        const auto& [key, pieces] = tiles[i];
        for (std::size_t piece = 0; piece < pieces->size(); ++piece) {
            std::vector<const TSymbol*>& merged = (*pieces)[piece];
            merged.clear();
            for (const RoughGlyphs& run : runs)
                if (const auto found = run.find(key); found != run.end())
                    merged.insert(merged.end(), found->second[piece].begin(), found->second[piece].end());
        }
    });
}

void TGlyphLayer::DrawListedBeyond(const QRect& held, const std::vector<const TSymbol*>& glyphs)
{
    // Rounded up: were kNotedTogether 1000, 2500 glyphs would make 3 runs, starting at 0, 1000 and
    // 2000.
    const std::size_t count = (glyphs.size() + kNotedTogether - 1) / kNotedTogether;
    std::vector<RoughGlyphs> runs(count);
    std::vector<std::size_t> runNext = RunStarts(count);
    // A tile only partly inside |held| still counts as beyond it.
    const auto beyond = [&held](int column, int row) { return !held.contains(TileGrid::TileRect(column, row)); };
    NoteRuns(glyphs, std::nullopt, beyond, runs, runNext, Clock::time_point::max());
    RoughGlyphs reaching;
    for (const RoughGlyphs& run : runs)
        for (const auto& item : run)
            reaching.try_emplace(item.first);
    MergeRuns(runs, reaching);
    DrawLater(std::move(reaching));
}

bool TGlyphLayer::NoteListed(Clock::time_point deadline)
{
    Noting& noting = m_noting;
    // Set up once per noting; later calls resume it. A tile turning rough in between would lack
    // the glyphs already passed.
    if (noting.runs.empty()) {
        // The union also spans tiles between rough ones, so it only narrows the search; |rough|
        // decides for each tile.
        for (const auto& item : m_rough)
            noting.within |= TileGrid::TileRect(TileGrid::ColumnOf(item.first), TileGrid::RowOf(item.first));
        const std::size_t runs = (noting.glyphs.size() + kNotedTogether - 1) / kNotedTogether;
        noting.runs.resize(runs);
        noting.runNext = RunStarts(runs);
    }
    const auto rough = [this](int column, int row) { return m_rough.contains(TileGrid::Key(column, row)); };
    if (!NoteRuns(noting.glyphs, noting.within, rough, noting.runs, noting.runNext, deadline))
        return false;
    // Rough tiles that no glyph reaches get an entry too, with empty pieces.
    for (const auto& item : m_rough)
        m_roughGlyphs.try_emplace(item.first);
    MergeRuns(noting.runs, m_roughGlyphs);
    m_noting = Noting{};
    m_roughGlyphsNoted = true;
    return true;
}

} // namespace Zandrel
