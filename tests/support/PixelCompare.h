// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>

#include <algorithm>
#include <cstdlib>

namespace Zandrel::Testing {

// The largest difference of any channel, alpha included, between two pixels.
inline int ChannelGap(QRgb p, QRgb q)
{
    return std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)), std::abs(qBlue(p) - qBlue(q)),
                     std::abs(qAlpha(p) - qAlpha(q))});
}

// Hands |visit| the channel gap of each pair of pixels of two images of one size.
template <typename Visit>
void ForEachPixelGap(const QImage& a, const QImage& b, Visit&& visit)
{
    const QImage left = a.convertToFormat(QImage::Format_ARGB32);
    const QImage right = b.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < left.height(); ++y)
        for (int x = 0; x < left.width(); ++x)
            visit(ChannelGap(left.pixel(x, y), right.pixel(x, y)));
}

// The largest difference of any channel between two images of the same size.
inline int MaxChannelDifference(const QImage& a, const QImage& b)
{
    int worst = 0;
    ForEachPixelGap(a, b, [&worst](int gap) { worst = std::max(worst, gap); });
    return worst;
}

// How many pixels of two images of one size differ by more than the levels in a channel.
inline int PixelsApart(const QImage& a, const QImage& b, int levels = 2)
{
    int apart = 0;
    ForEachPixelGap(a, b, [&apart, levels](int gap) { apart += gap > levels ? 1 : 0; });
    return apart;
}

} // namespace Zandrel::Testing
