// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/core/Enums.h"

#include <array>
#include <cstdint>
#include <string_view>

namespace Zandrel {

// How the hand shapes each glyph of a stroke: its size and opacity follow a
// source (the pen's pressure, the pointer's speed or the pen's tilt) through a
// range and a response curve, and its size, angle, place across the path and
// colour vary by a random amount drawn from a sequence the stroke keeps. Every
// setting's default leaves the glyphs exactly as laid without it.
struct TDynamics {
    // What one quantity follows, and between which percentages of the set value.
    struct Response {
        EnumPenSource source = EnumPenSourceNone;
        std::int32_t minimum = 20;
        std::int32_t maximum = 100;
        // From -100 (soft: a light touch already gives much) through 0 (linear) to 100 (hard).
        std::int32_t curve = 0;
        bool operator==(const Response&) const = default;
    };
    Response size;
    Response opacity;
    // The most a glyph's size (percent), angle (degrees), place across the path
    // (pixels), hue (percent of a half turn) and lightness (percent) vary either way.
    std::int32_t sizeJitter = 0;
    std::int32_t angleJitter = 0;
    std::int32_t offsetJitter = 0;
    std::int32_t hueJitter = 0;
    std::int32_t lightnessJitter = 0;

    bool IsOff() const { return *this == TDynamics(); }
    bool operator==(const TDynamics&) const = default;
};

// The settings' ranges and names, as the settings window offers them and project
// files and the remembered settings keep them, in one table.
struct TDynamicsField {
    std::string_view name;
    std::int32_t TDynamics::*value;
    std::int32_t min;
    std::int32_t max;
};
struct TDynamicsResponseField {
    std::string_view name;
    TDynamics::Response TDynamics::*response;
    // The range of the response's percentages.
    std::int32_t min;
    std::int32_t max;
};
// The names of a response's parts, under the response's own name.
inline constexpr const char* kResponseSourceKey = "source";
inline constexpr const char* kResponseMinimumKey = "minimum";
inline constexpr const char* kResponseMaximumKey = "maximum";
inline constexpr const char* kResponseCurveKey = "curve";
constexpr std::int32_t kMinCurve = -100;
constexpr std::int32_t kMaxCurve = 100;
inline constexpr std::array<TDynamicsResponseField, 2> kDynamicsResponses = {{
    {"size", &TDynamics::size, 1, 400},
    {"opacity", &TDynamics::opacity, 0, 100},
}};
inline constexpr std::array<TDynamicsField, 5> kDynamicsJitters = {{
    {"sizeJitter", &TDynamics::sizeJitter, 0, 100},
    {"angleJitter", &TDynamics::angleJitter, 0, 180},
    {"offsetJitter", &TDynamics::offsetJitter, 0, 500},
    {"hueJitter", &TDynamics::hueJitter, 0, 100},
    {"lightnessJitter", &TDynamics::lightnessJitter, 0, 100},
}};

} // namespace Zandrel
