// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPainterPath>
#include <QRawFont>

#include <cstdint>

namespace Zandrel {

// The outline of one glyph of a font at the font's pixel size, origin on the
// baseline, read from the font's own outline tables and kept for later calls.
//
// Qt's FreeType engine builds outlines on a face that every size of the font
// shares with the text the widgets draw, and leaves there the sub-pixel shift of
// the last glyph it rasterised: an outline taken from it moves by 1/64 of a pixel
// depending on what the user interface last drew in that font. Read here, an
// outline depends only on the font, the glyph and the size.
QPainterPath GlyphShape(const QRawFont& font, std::uint32_t glyph);

} // namespace Zandrel
