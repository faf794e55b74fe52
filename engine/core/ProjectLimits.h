// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/core/PenSample.h"

#include <cstdint>

namespace Zandrel {

// What one project may hold: the project stops laying and finishing there, its
// files are refused past it, so that every project the program makes is written
// and opened again, and opening any file takes bounded memory and time.
constexpr std::int64_t kMaxProjectGlyphs = 1'000'000;
constexpr std::int64_t kMaxFinishedStrokes = 100'000;
// Points of the pens' traces, 16 bytes each in memory.
constexpr std::int64_t kMaxTracePoints = 4'000'000;
// The pointer's events that strokes keep to be laid again, 72 bytes each in memory;
// past them a stroke keeps only its glyphs, as a stroke from an older file does.
constexpr std::int64_t kMaxStrokeEvents = 2'000'000;
// The longest user-perceived character a glyph shows, in 16-bit units: a longer
// cluster (a letter with dozens of marks stacked on it) is laid in pieces.
constexpr std::int64_t kMaxGlyphText = 64;
// Anchors are laid out in single precision, which holds whole numbers exactly up to 2^24.
constexpr std::int64_t kMaxCoordinate = std::int64_t(1) << 24;
// A pen's trace keeps its points within the same bounds, in its own units.
constexpr std::int64_t kMaxTraceCoordinate = kMaxCoordinate * TPenTracePoint::kPerPixel;

} // namespace Zandrel
