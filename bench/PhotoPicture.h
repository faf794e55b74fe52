// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>

namespace Zandrel::Bench {

// A square picture with smooth gradients and some fine detail, like a photograph,
// which the file lines of the benchmarks write and read.
inline QImage PhotoPicture(int side)
{
    QImage picture(side, side, QImage::Format_RGB32);
    for (int y = 0; y < side; ++y) {
        auto* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < side; ++x)
            line[x] = qRgb((x / 40) & 0xFF, (y / 40) & 0xFF, ((x ^ y) * 7) & 0xFF);
    }
    return picture;
}

} // namespace Zandrel::Bench
