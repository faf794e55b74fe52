#include "engine/paint/TCanvasLevels.h"

#include "platform/io/BitmapMemory.h"

#include <algorithm>
#include <cstdint>

namespace Zandrel {

namespace {

QRect HalfOf(const QRect& area)
{
    const int left = area.left() >> 1;
    const int top = area.top() >> 1;
    const int right = area.right() >> 1;
    const int bottom = area.bottom() >> 1;
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

// Each pixel of the area (in the smaller image's coordinates) becomes the mean of
// the 2 × 2 pixels below it, channel by channel; past the larger image's last row
// or column its edge pixels count again. Both are 32-bit images of one format.
void Halve(const QImage& larger, QImage& smaller, const QRect& area)
{
    const QRect within = area.intersected(smaller.rect());
    const int lastX = larger.width() - 1;
    const int lastY = larger.height() - 1;
    for (int y = within.top(); y <= within.bottom(); ++y) {
        const auto* upper = reinterpret_cast<const std::uint8_t*>(larger.constScanLine(std::min(2 * y, lastY)));
        const auto* lower = reinterpret_cast<const std::uint8_t*>(larger.constScanLine(std::min(2 * y + 1, lastY)));
        auto* out = reinterpret_cast<std::uint8_t*>(smaller.scanLine(y));
        for (int x = within.left(); x <= within.right(); ++x) {
            const int left = 4 * (2 * x);
            const int right = 4 * std::min(2 * x + 1, lastX);
            for (int channel = 0; channel < 4; ++channel) {
                const unsigned sum = upper[left + channel] + upper[right + channel] + lower[left + channel] +
                                     lower[right + channel];
                out[4 * x + channel] = static_cast<std::uint8_t>((sum + 2) / 4);
            }
        }
    }
}

} // namespace

int TCanvasLevels::Reach(const QImage& canvas, int wanted)
{
    while (int(m_levels.size()) < wanted) {
        const QImage& larger = Image(canvas, int(m_levels.size()));
        if (larger.depth() != 32 || (larger.width() <= 1 && larger.height() <= 1))
            break;
        const QSize size((larger.width() + 1) / 2, (larger.height() + 1) / 2);
        QImage smaller = AllocateBitmap(size, larger.format());
        if (smaller.isNull())
            break;
        Halve(larger, smaller, smaller.rect());
        m_levels.push_back(std::move(smaller));
    }
    return std::min(wanted, int(m_levels.size()));
}

const QImage& TCanvasLevels::Image(const QImage& canvas, int level) const
{
    return level == 0 ? canvas : m_levels[level - 1];
}

void TCanvasLevels::Update(const QImage& canvas, const QRect& area)
{
    QRect changed = area;
    for (int level = 1; level <= int(m_levels.size()); ++level) {
        changed = HalfOf(changed);
        Halve(Image(canvas, level - 1), m_levels[level - 1], changed);
    }
}

} // namespace Zandrel
