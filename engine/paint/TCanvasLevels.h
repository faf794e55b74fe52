// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QRect>

#include <vector>

namespace Zandrel {

// The canvas halved again and again, each pixel the mean of the four below it, so
// that a view far below 100 % is drawn from about as many pixels as it shows. A
// level is made when first asked for and kept up to date from then on.
class TCanvasLevels {
public:
    // The level nearest the one wanted that could be made (0 is the canvas itself,
    // level n is 2^n times smaller each way), and its image.
    int Reach(const QImage& canvas, int wanted);
    const QImage& Image(const QImage& canvas, int level) const;
    // The canvas changed in the area: the levels made so far follow.
    void Update(const QImage& canvas, const QRect& area);

private:
    std::vector<QImage> m_levels;
};

} // namespace Zandrel
