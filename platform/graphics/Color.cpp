// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/graphics/Color.h"

namespace Zandrel {

std::int32_t ToArgb(const QColor& color)
{
    // Alpha fills the top byte, so opaque white, 0xFFFFFFFF, becomes -1.
    return static_cast<std::int32_t>(color.rgba());
}

QColor FromArgb(std::int32_t argb)
{
    // QColor's constructor from a QRgb would ignore the alpha.
    return QColor::fromRgba(static_cast<QRgb>(static_cast<std::uint32_t>(argb)));
}

} // namespace Zandrel
