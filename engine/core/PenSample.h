// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPointF>

#include <cstdint>
#include <optional>
#include <vector>

namespace Zandrel {

// What the pointer or the pen reports at one event of a drag.
struct TPenSample {
    // Drawing-area pixels: the hand's speed is the speed it sees on screen, whatever the zoom.
    QPointF at;
    // Milliseconds from any origin.
    std::int64_t time = 0;
    // From 0 to 1, where the device reports pressure (a pen; not a mouse).
    std::optional<double> pressure;
    // Degrees from upright toward x and toward y, where the device reports tilt.
    std::optional<QPointF> tilt;
};

// What a pen reported at one point of a drag's path, in whole units so that a
// project file keeps it exactly: the canvas point in sixteenths of a pixel, the
// milliseconds since the drag's press, the pressure in ten-thousandths and the
// tilt in hundredths of a degree. Kept with the glyphs, so that a stroke drawn
// with a pen can be laid again from its path.
struct TPenTracePoint {
    static constexpr int kPerPixel = 16;
    static constexpr int kPressureUnits = 10000;
    static constexpr int kPerDegree = 100;
    static constexpr int kMaxTilt = 90 * kPerDegree;
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t time = 0;
    std::int16_t pressure = 0;
    std::int16_t tiltX = 0;
    std::int16_t tiltY = 0;
    bool operator==(const TPenTracePoint&) const = default;
};
using TPenTrace = std::vector<TPenTracePoint>;

} // namespace Zandrel
