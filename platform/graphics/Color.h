// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>

#include <cstdint>

namespace Zandrel {

// Colours as one signed 32-bit value packed 0xAARRGGBB.
std::int32_t ToArgb(const QColor& color);
QColor FromArgb(std::int32_t argb);

} // namespace Zandrel
