// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/TMouseLogic.h"

namespace Zandrel {

// Records a pointer move: from (3, 4) to (5, 9) the offset becomes (2, 5).
void TMouseLogic::SetPosition(std::int32_t x, std::int32_t y)
{
    m_lastOffset = QPoint(x - m_lastPoint.x(), y - m_lastPoint.y());
    m_lastPoint = QPoint(x, y);
}

} // namespace Zandrel
