/*
 * Numbers the colour and size modes explicitly in 32 bits, so reordering the names leaves their
 * values alone.
 */
#pragma once

#include <cstdint>

namespace Zandrel {

enum EnumColorMode : std::int32_t {
    EnumColorModeNormal = 0,
    EnumColorModeGradient = 1,
    EnumColorModeRandom = 2,
};

// The size mode.
enum EnumLineMode : std::int32_t {
    EnumLineModeNormal = 0,
    EnumLineModeGradient = 1,
    EnumLineModeBegin = 2,
};

} // namespace Zandrel
