// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

namespace Zandrel {

// SplitMix64's finaliser: a number that looks random and depends on nothing but
// the key, so that what a stroke's seed gives its glyphs is the same however often
// and in whatever order they are laid.
constexpr std::uint64_t StrokeRandom(std::uint64_t key)
{
    std::uint64_t z = key + 0x9E3779B97F4A7C15ull;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

} // namespace Zandrel
