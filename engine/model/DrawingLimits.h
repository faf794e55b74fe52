#pragma once

#include <cstdint>

namespace Zandrel {

// The ranges of the drawing values that the settings window offers and project files hold.
constexpr std::int32_t kMinFontSize = 5;
constexpr std::int32_t kMaxFontSize = 200;
constexpr std::int32_t kMinKerning = 1;
constexpr std::int32_t kMaxKerning = 200;
// The largest size a glyph reaches, in points: the Begin size mode's seven times
// the largest size. The Gradient size mode stops growing there.
constexpr float kMaxGlyphSize = 7.0f * kMaxFontSize;

} // namespace Zandrel
