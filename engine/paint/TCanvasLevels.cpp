// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/paint/TCanvasLevels.h"

#include "engine/paint/Halving.h"
#include "platform/io/BitmapMemory.h"

#include <algorithm>

namespace Zandrel {

namespace {

// Keeps a chain of halved images, level n in m_levels[n - 1], each made from the one before. Reach
// lengthens the chain when a coarser level is wanted, and Update carries a change down it, finer
// levels first because each is the source of the next. Shifting the inclusive edges takes in each
// halved pixel that covers a changed one: columns 3 to 6 become 1 to 3.
QRect HalfOf(const QRect& area)
{
    const int left = area.left() >> 1;
    const int top = area.top() >> 1;
    const int right = area.right() >> 1;
    const int bottom = area.bottom() >> 1;
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

} // namespace

int TCanvasLevels::Reach(const QImage& canvas, int wanted)
{
    while (int(m_levels.size()) < wanted) {
        const QImage& larger = Image(canvas, int(m_levels.size()));
        if (larger.depth() != 32 || (larger.width() <= 1 && larger.height() <= 1))
            break;
        // Rounding up keeps an odd last column: a width of 5 becomes 3, then 2, then 1.
        const QSize size((larger.width() + 1) / 2, (larger.height() + 1) / 2);
        QImage smaller = AllocateBitmap(size, larger.format());
        if (smaller.isNull())
            break;
        Halve(larger, smaller, smaller.rect());
        // Adding may move the levels and leave |larger| dangling, so it comes last.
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
