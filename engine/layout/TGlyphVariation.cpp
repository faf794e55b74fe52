// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/layout/TGlyphVariation.h"

#include "engine/core/DrawingLimits.h"
#include "engine/layout/StrokeRandom.h"

#include <algorithm>
#include <cmath>

namespace Zandrel {

namespace {

// The channels a glyph draws from the stroke's sequence, one number each.
enum Channel : std::uint64_t { Size, Angle, Across, Hue, Lightness, kChannels };

// A number from -1 to 1, the same for the same seed, glyph and channel: each glyph's
// variation depends on nothing else, so laying, undo and redo, opening a project and
// turning a glyph again all find it as it was.
double Uniform(std::uint32_t seed, std::size_t index, Channel channel)
{
    const std::uint64_t z = StrokeRandom((std::uint64_t(seed) << 32) ^ (std::uint64_t(index) * kChannels + channel));
    return double(z >> 11) * (2.0 / double(1ull << 53)) - 1.0;
}

double Factor(const TDynamics::Response& response, const TPenReading& hand)
{
    if (response.source == EnumPenSourceNone)
        return 1.0;
    const double exponent = std::exp2(double(std::clamp(response.curve, kMinCurve, kMaxCurve)) / 50.0);
    const double shaped = std::pow(std::clamp(hand.Value(response.source), 0.0, 1.0), exponent);
    return (response.minimum + (response.maximum - response.minimum) * shaped) / 100.0;
}

} // namespace

TGlyphVariation Vary(const TDynamics& dynamics, const TPenReading& hand, std::uint32_t seed, std::size_t index)
{
    TGlyphVariation variation;
    variation.size = Factor(dynamics.size, hand) *
                     (1.0 + dynamics.sizeJitter / 100.0 * Uniform(seed, index, Size));
    variation.opacity = std::clamp(Factor(dynamics.opacity, hand), 0.0, 1.0);
    variation.turn = float(dynamics.angleJitter * Uniform(seed, index, Angle));
    variation.across = dynamics.offsetJitter * Uniform(seed, index, Across);
    variation.hue = dynamics.hueJitter / 100.0 * 180.0 * Uniform(seed, index, Hue);
    variation.lightness = dynamics.lightnessJitter / 100.0 * Uniform(seed, index, Lightness);
    return variation;
}

QColor Varied(const QColor& color, const TGlyphVariation& variation)
{
    QColor varied = color;
    if (variation.hue != 0.0 || variation.lightness != 0.0) {
        const QColor hsl = color.toHsl();
        // A grey has no hue to turn; its lightness still varies.
        const double hue = hsl.hslHueF() < 0.0 ? -1.0
                                                : std::fmod(hsl.hslHueF() + variation.hue / 360.0 + 1.0, 1.0);
        const double lightness = std::clamp(hsl.lightnessF() + variation.lightness, 0.0, 1.0);
        varied = QColor::fromHslF(float(hue), hsl.hslSaturationF(), float(lightness), hsl.alphaF()).toRgb();
    }
    if (variation.opacity != 1.0)
        varied.setAlpha(qRound(color.alpha() * variation.opacity));
    // Eight bits a channel, as project files keep a colour: a colour with finer
    // channels would be drawn a level apart from itself opened again.
    return QColor::fromRgba(varied.rgba());
}

Font Varied(const Font& font, const TGlyphVariation& variation)
{
    if (variation.size == 1.0)
        return font;
    const double size = std::clamp(double(font.GetSize()) * variation.size, 1.0, double(kMaxGlyphSize));
    return Font(font.GetFamily(), float(size));
}

} // namespace Zandrel
