// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/widgets/AutoScale.h"

#include <QFont>
#include <QFontMetricsF>

#include <cmath>

namespace Zandrel {

namespace {

// Measures a font once, as two factors relative to a 5 × 13 base character, then multiplies layout
// coordinates by them, with points, sizes and rectangles all going through X and Y.
constexpr double kBaseWidth = 5.0;
constexpr double kBaseHeight = 13.0;

} // namespace

AutoScale::AutoScale(const QFont& font)
{
    const QFontMetricsF metrics(font);
    const QString alphabet = QStringLiteral("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ");
    // The average is rounded to whole pixels before dividing: 52 letters 364 pixels wide give 7, a
    // factor of 1.4, and X(10) is 14.
    const double averageWidth = std::round(metrics.horizontalAdvance(alphabet) / alphabet.size());
    m_factorX = averageWidth / kBaseWidth;
    m_factorY = std::ceil(metrics.height()) / kBaseHeight;
}

int AutoScale::X(int x) const
{
    return static_cast<int>(std::lround(x * m_factorX));
}

int AutoScale::Y(int y) const
{
    return static_cast<int>(std::lround(y * m_factorY));
}

QPoint AutoScale::Point(int x, int y) const
{
    return {X(x), Y(y)};
}

QSize AutoScale::Size(int width, int height) const
{
    return {X(width), Y(height)};
}

QRect AutoScale::Rect(int x, int y, int width, int height) const
{
    return {Point(x, y), Size(width, height)};
}

} // namespace Zandrel
