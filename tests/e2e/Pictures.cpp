// SPDX-License-Identifier: GPL-3.0-or-later
#include "Desktop.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <vector>

// What a screenshot shows: colours' bounds, dark pixels, rows of text.
namespace Zandrel::Testing {

QRect BoundsOf(const QImage& image, QRgb color)
{
    QRect bounds;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) == color)
                bounds = bounds.united(QRect(x, y, 1, 1));
    return bounds;
}

int DarkPixels(const QImage& image, QRect area)
{
    int dark = 0;
    const QRect inside = area.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            if (qGray(image.pixel(x, y)) < 100)
                ++dark;
    return dark;
}

QList<int> TextRows(const QImage& image)
{
    // A mnemonic's underline sits a few pixels below its text: it is part of the same row.
    constexpr int kUnderlineGap = 4;
    // Greyed-out text is lighter than mid-gray, but far from the menu's background,
    // the commonest shade, as a separator's line is, which is thinner than text. The frame is left out.
    constexpr int kInkContrast = 40;
    constexpr int kSeparatorHeight = 3;
    constexpr int kFrame = 3;
    std::array<int, 256> shades{};
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ++shades[qGray(image.pixel(x, y))];
    const int background = int(std::max_element(shades.begin(), shades.end()) - shades.begin());
    const auto isInk = [&image, background](int x, int y) {
        return std::abs(qGray(image.pixel(x, y)) - background) > kInkContrast;
    };
    // A column inked all the way down what holds ink is a frame's side (a menu shot
    // with what lies around it), not text, whose strokes are a row's height at most.
    int firstInked = image.height();
    int lastInked = -1;
    std::vector<int> longestRun(std::size_t(image.width()), 0);
    for (int x = 0; x < image.width(); ++x) {
        int run = 0;
        for (int y = 0; y < image.height(); ++y) {
            run = isInk(x, y) ? run + 1 : 0;
            longestRun[std::size_t(x)] = std::max(longestRun[std::size_t(x)], run);
            if (run > 0) {
                firstInked = std::min(firstInked, y);
                lastInked = std::max(lastInked, y);
            }
        }
    }
    std::vector<bool> textColumn(std::size_t(image.width()), true);
    for (int x = 0; x < image.width(); ++x)
        textColumn[std::size_t(x)] = longestRun[std::size_t(x)] * 10 < (lastInked - firstInked + 1) * 9;
    const auto holdsInk = [&](int y) {
        if (y < kFrame || y >= image.height() - kFrame)
            return false;
        for (int x = kFrame; x < image.width() - kFrame; ++x)
            if (textColumn[std::size_t(x)] && isInk(x, y))
                return true;
        return false;
    };
    QList<int> middles;
    int bandStart = -1;
    int lastDark = -1;
    for (int y = 0; y <= image.height(); ++y) {
        const bool dark = y < image.height() && holdsInk(y);
        if (dark) {
            if (bandStart < 0)
                bandStart = y;
            lastDark = y;
        } else if (bandStart >= 0 && (y - lastDark > kUnderlineGap || y == image.height())) {
            if (lastDark - bandStart >= kSeparatorHeight)
                middles << (bandStart + lastDark) / 2;
            bandStart = -1;
        }
    }
    return middles;
}

} // namespace Zandrel::Testing
