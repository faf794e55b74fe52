// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/core/Enums.h"
#include "platform/graphics/Font.h"

#include <QBrush>
#include <QColor>
#include <QPoint>

#include <cstdint>
#include <cstddef>

namespace Zandrel {

// How the glyphs of a stroke are laid, in plain values: the angle a glyph is turned
// by, the spacing the pointer must cover before the next one, and each glyph's
// colour and font by the colour and size modes. It is fed canvas points and the
// settings a glyph is laid with, and keeps what the next glyph starts from.
class TStrokeLayout {
public:
    // What the next glyph of the pending stroke starts from.
    struct Continuation {
        QPoint lastPoint;
        std::int32_t lastBrush = 0;
        float distance = 0.0f;
        float lineSizeFactor = 1.0f;
        // Where the stroke's random variation of its glyphs starts.
        std::uint32_t seed = 0;
    };

    explicit TStrokeLayout(float distance);

    // Direction from the first point to the last, in degrees counter-clockwise from
    // the right with y pointing down; the three-point form follows the chord from the
    // first point to the third.
    static float GetAngle(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2);
    static float GetAngle(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2, std::int32_t x3,
                          std::int32_t y3);

    // A new stroke starts its gradient at the colour, its spacing at the kerning and
    // its random colours and variation at its seed.
    void StartStroke(const QColor& color, float kerning, std::uint32_t seed);
    // The brush of the stroke's glyph after |count| glyphs in the colour mode: the
    // current brush, the gradient's next colour, or an opaque colour at random from
    // the stroke's seed, never white.
    QBrush NextBrush(EnumColorMode mode, const QBrush& current, std::size_t count);
    // The font of the stroke's glyph after |count| glyphs in the size mode, from the
    // current font and the settings' size in points; the Gradient and Begin modes
    // set the spacing after it.
    Font NextFont(EnumLineMode mode, std::int32_t count, const Font& current, std::int32_t size);
    // The font NextFont would give, leaving the spacing and the size factor as they are.
    Font PeekFont(EnumLineMode mode, std::int32_t count, const Font& current, std::int32_t size) const;
    // The glyph laid last is at the canvas point.
    void Laid(QPoint at) { m_state.lastPoint = at; }
    // Single-precision distance from the glyph laid last to the canvas point.
    float OffsetFrom(QPoint at) const;

    float GetDistance() const { return m_state.distance; }
    void SetDistance(float distance) { m_state.distance = distance; }
    const Continuation& GetContinuation() const { return m_state; }
    void ExchangeContinuation(Continuation& other) { std::swap(m_state, other); }

private:
    Continuation m_state;
};

} // namespace Zandrel
