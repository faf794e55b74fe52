// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/layout/TStrokeLayout.h"

#include "engine/core/DrawingLimits.h"
#include "engine/core/Geometry.h"
#include "engine/layout/StrokeRandom.h"
#include "platform/graphics/Color.h"

#include <algorithm>
#include <cmath>

namespace Zandrel {

namespace {

std::uint32_t Unsigned(std::int32_t value)
{
    return static_cast<std::uint32_t>(value);
}

// Added as unsigned, since signed overflow is undefined and gradient colours do wrap: 0xFFFFFFFE
// plus 5 gives 3.
std::int32_t WrappingAdd(std::int32_t value, std::uint32_t addend)
{
    return static_cast<std::int32_t>(Unsigned(value) + addend);
}

// Direction of (dx, dy), dy positive upwards, in degrees counter-clockwise from the right.
float AngleOf(std::int32_t dx, std::int32_t dy)
{
    const float len = Length(dx, dy);
    // Two equal points have no direction; this also keeps the division below from dividing by
    // zero.
    if (static_cast<double>(len) < 0.001)
        return 0.0f;
    const float c = static_cast<float>(dx) / len;
    float a = static_cast<float>(std::acos(static_cast<double>(c)));
    // acos covers just the upper half turn, so a downward direction is mirrored: (0, -10) gives
    // 90, then 270.
    if (dy < 0)
        a = static_cast<float>(6.283185307179586 - static_cast<double>(a));
    const double degrees = (static_cast<double>(a) * 180.0) / 3.141592653589793;
    return static_cast<float>(degrees);
}

} // namespace

TStrokeLayout::TStrokeLayout(float distance)
{
    m_state.distance = distance;
}

float TStrokeLayout::GetAngle(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2)
{
    // The y difference is reversed because canvas y grows downward and AngleOf wants it upward.
    return AngleOf(x2 - x1, y1 - y2);
}

float TStrokeLayout::GetAngle(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2, std::int32_t x3,
                              std::int32_t y3)
{
    // The middle point cancels out of both sums, leaving the chord from the first point to the
    // third.
    return AngleOf((x2 - x1) + (x3 - x2), (y1 - y2) + (y2 - y3));
}

// The last point is not reset; it changes when Laid is called.
void TStrokeLayout::StartStroke(const QColor& color, float kerning, std::uint32_t seed)
{
    m_state.lastBrush = ToArgb(color);
    m_state.distance = kerning;
    m_state.lineSizeFactor = 1.0f;
    m_state.seed = seed;
}

QBrush TStrokeLayout::NextBrush(EnumColorMode mode, const QBrush& current, std::size_t count)
{
    switch (mode) {
    case EnumColorModeGradient: {
        // Made before the step, so the first glyph has the stroke's own colour.
        QBrush brush(FromArgb(m_state.lastBrush));
        // The step works on the whole number, so blue carries into green: 0xFF0000FE becomes
        // 0xFF000103.
        m_state.lastBrush = WrappingAdd(m_state.lastBrush, 5u);
        // Past white the sum wraps and loses its alpha: 0xFFFFFFFE becomes 3, and this makes it
        // 0xFF000003, opaque again.
        if (Unsigned(m_state.lastBrush) < 0xFF000000u)
            m_state.lastBrush = WrappingAdd(m_state.lastBrush, 0xFF000000u);
        return brush;
    }
    case EnumColorModeRandom: {
        // Apart from the variation's numbers: the seed's high half is turned over.
        const std::uint64_t key = (std::uint64_t(~m_state.seed) << 32) ^ std::uint64_t(count);
        // The remainder is at most 0xFFFFFE, which rules out white. Seed and count alone decide
        // it, so laying the stroke again gives the same colour.
        const auto n = static_cast<std::int32_t>(StrokeRandom(key) % 0xFFFFFFu);
        return QBrush(FromArgb(WrappingAdd(n, 0xFF000000u)));
    }
    default:
        return current;
    }
}

Font TStrokeLayout::NextFont(EnumLineMode mode, std::int32_t count, const Font& current, std::int32_t size)
{
    // Peeked before the factor grows: at size 20 the Gradient glyphs measure 20, 22, 24 and so on.
    Font next = PeekFont(mode, count, current, size);
    if (mode == EnumLineModeGradient) {
        m_state.distance = static_cast<float>(static_cast<double>(next.GetSize()) / 3.0);
        m_state.lineSizeFactor = m_state.lineSizeFactor + 0.1f;
    } else if (mode == EnumLineModeBegin && count < 7) {
        // At size 20 the first glyph is 140 points with a spacing of about 46.7, and the seventh
        // is 20 with about 6.7. From count 7 on, the spacing is left as it stands.
        m_state.distance = static_cast<float>(static_cast<double>(size * (7 - count)) / 3.0);
    }
    return next;
}

Font TStrokeLayout::PeekFont(EnumLineMode mode, std::int32_t count, const Font& current, std::int32_t size) const
{
    if (mode == EnumLineModeGradient) {
        const float factored = static_cast<float>(size) * m_state.lineSizeFactor;
        // Past the largest size it stops growing, so that a long stroke stays fluid.
        return Font(current.GetFamily(), std::min(factored, kMaxGlyphSize));
    }
    if (mode == EnumLineModeBegin && count < 7)
        return Font(current.GetFamily(), static_cast<float>(size * (7 - count)));
    return current;
}

float TStrokeLayout::OffsetFrom(QPoint at) const
{
    const std::int32_t dx = at.x() - m_state.lastPoint.x();
    const std::int32_t dy = at.y() - m_state.lastPoint.y();
    // Squares in 64 bits: past 46,340 pixels their sum leaves 32 bits.
    const std::int64_t s = std::int64_t(dx) * dx + std::int64_t(dy) * dy;
    // The sum is narrowed to float before the root as well as after it, so long distances carry
    // single-precision rounding into the IsDue comparison.
    return static_cast<float>(std::sqrt(static_cast<double>(static_cast<float>(s))));
}

} // namespace Zandrel
