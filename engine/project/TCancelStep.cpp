// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/project/TCancelStep.h"

namespace Zandrel {

void TCancelStep::Exchange()
{
    TPainting& painting = m_project.GetPainting();
    // The bounds are joined before the exchange, while the two glyph sets are still in their old
    // places, to cover both what disappears and what appears.
    painting.Changed(BoundsOf(m_project.GetArray()) | BoundsOf(m_glyphs));
    m_project.ExchangePending(m_glyphs);
    painting.ExchangePendingLayer(m_pendingLayer);
}

void TCancelStep::ForgetTiles()
{
    m_pendingLayer.Clear();
}

} // namespace Zandrel
