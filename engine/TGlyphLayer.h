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
    // Draws the glyph over what the layer holds, as drawing it directly would.
    void Add(TSymbol& glyph);
    // Forgets what the layer holds in the tiles that meet the area and draws
    // again, in order, the glyphs of the strokes that reach into them.
    void Rebuild(const QRect& area, std::vector<std::vector<TSymbol>>& strokes);
    void Clear();

    // Draws the tiles that meet the area (canvas coordinates) with the canvas origin at the offset.
    void Composite(Graphics& g, QPoint offset, const QRect& area) const;

private:
    QImage& TileAt(int column, int row);
    static void DrawInto(QImage& tile, int column, int row, TSymbol& glyph);

    std::unordered_map<std::uint64_t, QImage> m_tiles;
};

} // namespace Zandrel
