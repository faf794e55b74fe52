// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/core/Enums.h"
#include "engine/core/PenSample.h"

#include <QPointF>

#include <cstdint>
#include <optional>

namespace Zandrel {

// The hand during a drag: the pen's pressure and tilt as last reported and the
// pointer's speed along its way, smoothed, each read as a value from 0 to 1.
class TPenReading {
public:
    // The speed read as 1 and beyond, in drawing-area pixels per second.
    static constexpr double kFullSpeed = 2000.0;
    // The time over which the speed follows a change, in milliseconds.
    static constexpr double kSpeedSmoothing = 60.0;
    // The tilt read as 1 and beyond, in degrees from upright.
    static constexpr double kFullTilt = 60.0;

    void Start(const TPenSample& sample);
    void Move(const TPenSample& sample);

    // The source's value now. A device that reports no pressure reads its speed
    // in its place, slow as heavy; one that reports no tilt reads upright. None reads 1.
    double Value(EnumPenSource source) const;

private:
    QPointF m_at;
    std::int64_t m_time = 0;
    double m_speed = 0.0;
    std::optional<double> m_pressure;
    QPointF m_tilt;
};

} // namespace Zandrel
