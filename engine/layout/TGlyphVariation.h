// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/document/TDynamics.h"
#include "engine/layout/TPenReading.h"
#include "platform/graphics/Font.h"

#include <QColor>

#include <cstddef>
#include <cstdint>

namespace Zandrel {

// What the dynamics make of one glyph.
struct TGlyphVariation {
    // Factors of the glyph's size and of its colour's alpha.
    double size = 1.0;
    double opacity = 1.0;
    // Degrees added to every angle the glyph is turned to.
    float turn = 0.0f;
    // Pixels from the path, to the left of the glyph's direction (negative: to the right).
    double across = 0.0;
    // Degrees added to the hue; added to the lightness, from -1 to 1.
    double hue = 0.0;
    double lightness = 0.0;
};

// The variation of the glyph at the index of a stroke with the seed, as the hand reads now.
TGlyphVariation Vary(const TDynamics& dynamics, const TPenReading& hand, std::uint32_t seed, std::size_t index);

// The colour with the variation's hue, lightness and opacity.
QColor Varied(const QColor& color, const TGlyphVariation& variation);
// The font at the variation's size, from one point to the largest size a glyph reaches.
Font Varied(const Font& font, const TGlyphVariation& variation);

} // namespace Zandrel
