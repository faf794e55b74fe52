// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

namespace Zandrel {

// The ranges of the drawing values that the settings window offers and project files hold.
constexpr std::int32_t kMinFontSize = 5;
constexpr std::int32_t kMaxFontSize = 200;
constexpr std::int32_t kMinKerning = 1;
constexpr std::int32_t kMaxKerning = 200;
// Pixels added between letters laid along the path.
constexpr std::int32_t kMinTracking = -50;
constexpr std::int32_t kMaxTracking = 200;
// How far the laid path lags behind the pointer, from none to the most.
constexpr std::int32_t kMinSmoothing = 0;
constexpr std::int32_t kMaxSmoothing = 100;
// Where a new account starts: enough to keep a normal hand's letters readable.
constexpr std::int32_t kDefaultSmoothing = 30;
// The largest size a glyph reaches, in points: the Begin size mode's seven times
// the largest size. The Gradient size mode stops growing there.
constexpr float kMaxGlyphSize = 7.0f * kMaxFontSize;

} // namespace Zandrel
