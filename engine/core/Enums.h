// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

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

// How far apart a stroke's glyphs are laid: by the pointer's travel and the
// kerning setting, or along the drawn path by the letters' own widths.
enum EnumSpacingMode : std::int32_t {
    EnumSpacingModeKerning = 0,
    EnumSpacingModeLetters = 1,
};

// What a glyph's size or opacity follows.
enum EnumPenSource : std::int32_t {
    EnumPenSourceNone = 0,
    EnumPenSourcePressure = 1,
    EnumPenSourceSpeed = 2,
    EnumPenSourceTilt = 3,
};

// The modes' names, as project files keep them, by value.
inline constexpr std::array<std::string_view, 3> kColorModeNames = {"normal", "gradient", "random"};
inline constexpr std::array<std::string_view, 3> kLineModeNames = {"normal", "gradient", "begin"};
inline constexpr std::array<std::string_view, 2> kSpacingModeNames = {"kerning", "letters"};
inline constexpr std::array<std::string_view, 4> kPenSourceNames = {"none", "pressure", "speed", "tilt"};

// Whether a stored number is a mode that this version knows: one of the names' values.
template <std::size_t N>
constexpr bool IsNamed(std::int64_t value, const std::array<std::string_view, N>& names)
{
    return value >= 0 && value < std::int64_t(names.size());
}
constexpr bool IsColorMode(std::int64_t value)
{
    return IsNamed(value, kColorModeNames);
}
constexpr bool IsLineMode(std::int64_t value)
{
    return IsNamed(value, kLineModeNames);
}
constexpr bool IsSpacingMode(std::int64_t value)
{
    return IsNamed(value, kSpacingModeNames);
}
constexpr bool IsPenSource(std::int64_t value)
{
    return IsNamed(value, kPenSourceNames);
}

} // namespace Zandrel
