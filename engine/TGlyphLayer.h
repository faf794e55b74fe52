#pragma once

#include "engine/TSymbol.h"

#include <QImage>
#include <QPoint>
#include <QRect>

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace Zandrel {

class Graphics;

// Glyphs rasterised once into transparent tiles in canvas coordinates, so that a
// repaint composites a few images instead of drawing every glyph again. Tiles
// exist only where glyphs are: the layer holds 4 bytes for each pixel of the
// 256 × 256 tiles that glyphs touch, and nothing else.
class TGlyphLayer {
public:
    // Tiles by key; in a set taken from a layer, a null image stands for a tile the layer did not have.
    using Tiles = std::unordered_map<std::uint64_t, QImage>;

    // Draws the glyph over what the layer holds, as drawing it directly would. The
    // tiles it changes are added to |before| as they were, unless already there.
    void Add(TSymbol& glyph, Tiles* before = nullptr);
    // Forgets what the layer holds in the tiles that meet the area and draws
    // again, in order, the glyphs of the strokes that reach into them.
    void Rebuild(const QRect& area, std::vector<std::vector<TSymbol>>& strokes, Tiles* before = nullptr);
    // Puts the tiles in place of the layer's tiles at their keys, and leaves the
    // layer's in their place: exchanging twice gives back what was there.
    void Exchange(Tiles& tiles);
    void Clear();
    // The memory that the tiles' pixels take.
    static qint64 Bytes(const Tiles& tiles);
    qint64 Bytes() const { return Bytes(m_tiles); }

    // Draws the tiles that meet the area (canvas coordinates) with the canvas origin at the offset.
    void Composite(Graphics& g, QPoint offset, const QRect& area) const;

private:
    QImage& TileAt(int column, int row, Tiles* before);
    static void DrawInto(QImage& tile, int column, int row, TSymbol& glyph);

    std::unordered_map<std::uint64_t, QImage> m_tiles;
};

} // namespace Zandrel
