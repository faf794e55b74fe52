// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/layout/TPenReading.h"

#include <algorithm>
#include <cmath>

namespace Zandrel {

void TPenReading::Start(const TPenSample& sample)
{
    m_at = sample.at;
    m_time = sample.time;
    m_speed = 0.0;
    m_pressure.reset();
    m_tilt = QPointF();
    Move(sample);
}

void TPenReading::Move(const TPenSample& sample)
{
    if (sample.pressure)
        m_pressure = std::clamp(*sample.pressure, 0.0, 1.0);
    if (sample.tilt)
        m_tilt = *sample.tilt;
    const double elapsed = double(sample.time - m_time);
    // Events of the same millisecond add their way up until time has passed.
    if (elapsed <= 0.0)
        return;
    const QPointF way = sample.at - m_at;
    const double speed = std::hypot(way.x(), way.y()) * 1000.0 / elapsed;
    // An exponential average over time, not over events, so that the reading does not depend on the event rate.
    m_speed += (speed - m_speed) * (1.0 - std::exp(-elapsed / kSpeedSmoothing));
    m_at = sample.at;
    m_time = sample.time;
}

double TPenReading::Value(EnumPenSource source) const
{
    const double speed = std::min(m_speed / kFullSpeed, 1.0);
    switch (source) {
    case EnumPenSourcePressure:
        return m_pressure ? *m_pressure : 1.0 - speed;
    case EnumPenSourceSpeed:
        return speed;
    case EnumPenSourceTilt:
        return std::min(std::hypot(m_tilt.x(), m_tilt.y()) / kFullTilt, 1.0);
    case EnumPenSourceNone:
        break;
    }
    return 1.0;
}

} // namespace Zandrel
