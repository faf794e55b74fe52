#pragma once

#include <QImage>

#include <algorithm>
#include <cstdlib>

namespace Zandrel::Testing {

// How many pixels of two images of one size differ by more than the levels in a colour channel.
inline int PixelsApart(const QImage& a, const QImage& b, int levels = 2)
{
    const QImage left = a.convertToFormat(QImage::Format_ARGB32);
    const QImage right = b.convertToFormat(QImage::Format_ARGB32);
    int apart = 0;
    for (int y = 0; y < left.height(); ++y) {
        for (int x = 0; x < left.width(); ++x) {
            const QRgb p = left.pixel(x, y);
            const QRgb q = right.pixel(x, y);
            const int worst = std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                        std::abs(qBlue(p) - qBlue(q))});
            apart += worst > levels ? 1 : 0;
        }
    }
    return apart;
}

} // namespace Zandrel::Testing
