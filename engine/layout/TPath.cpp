// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/layout/TPath.h"

#include "engine/core/DrawingLimits.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace Zandrel {

namespace {

double Distance(QPointF a, QPointF b)
{
    return std::hypot(b.x() - a.x(), b.y() - a.y());
}

// Positions closer than this are one: the curve's knots must differ.
constexpr double kSamePosition = 1e-3;
// The curve is sampled about every pixel, and never into more pieces than this a span.
constexpr double kSampleSpacing = 1.0;
constexpr int kMaxSamples = 256;

// The point at |t| between |p1| (t = 0) and |p2| (t = 1) of the centripetal
// Catmull-Rom curve through p0 to p3 (Barry and Goldman's pyramid).
QPointF CurvePoint(QPointF p0, QPointF p1, QPointF p2, QPointF p3, double t)
{
    const double t0 = 0.0;
    const double t1 = t0 + std::sqrt(Distance(p0, p1));
    const double t2 = t1 + std::sqrt(Distance(p1, p2));
    const double t3 = t2 + std::sqrt(Distance(p2, p3));
    const double u = t1 + (t2 - t1) * t;
    const auto mix = [](QPointF a, QPointF b, double from, double to, double at) {
        return a * ((to - at) / (to - from)) + b * ((at - from) / (to - from));
    };
    const QPointF a1 = mix(p0, p1, t0, t1, u);
    const QPointF a2 = mix(p1, p2, t1, t2, u);
    const QPointF a3 = mix(p2, p3, t2, t3, u);
    const QPointF b1 = mix(a1, a2, t0, t2, u);
    const QPointF b2 = mix(a2, a3, t1, t3, u);
    return mix(b1, b2, t1, t2, u);
}

// A position before |end| for the curve's end span from |end| to |next|: where the
// curve through the three would have come from, so that an arc keeps its bend to
// the end; or straight on, where that would lie ahead of |end| (uneven steps on
// a line) or there is no third position.
QPointF Beyond(QPointF end, QPointF next, const QPointF* third)
{
    const QPointF straight = end * 2.0 - next;
    if (!third)
        return straight;
    const QPointF bent = end * 3.0 - next * 3.0 + *third;
    const QPointF back = bent - end;
    const QPointF forward = next - end;
    return back.x() * forward.x() + back.y() * forward.y() < 0.0 ? bent : straight;
}

} // namespace

void TPath::Start(QPointF at, std::int32_t smoothing)
{
    m_positions.assign(1, at);
    m_points.assign(1, at);
    m_lengths.assign(1, 0.0);
    m_lag = kMaxLag * std::clamp(smoothing, kMinSmoothing, kMaxSmoothing) / double(kMaxSmoothing);
    m_pen = at;
}

void TPath::MoveTo(QPointF at)
{
    const QPointF pull = at - m_pen;
    const double distance = std::hypot(pull.x(), pull.y());
    if (distance <= m_lag)
        return;
    m_pen = at - pull * (m_lag / distance);
    AddPosition(m_pen);
}

void TPath::Release(QPointF at)
{
    AddPosition(at);
    if (m_positions.size() >= 2)
        Settle(m_positions.size() - 2);
}

void TPath::AddPosition(QPointF at)
{
    if (Distance(m_positions.back(), at) < kSamePosition)
        return;
    // A span needs the position before it and the one after it: four are enough.
    if (m_positions.size() == 4)
        m_positions.erase(m_positions.begin());
    m_positions.push_back(at);
    // The span before the one to the new position now has the position after it.
    if (m_positions.size() >= 3)
        Settle(m_positions.size() - 3);
}

void TPath::Settle(std::size_t i)
{
    const QPointF p1 = m_positions[i];
    const QPointF p2 = m_positions[i + 1];
    const std::size_t last = m_positions.size() - 1;
    const QPointF p0 = i > 0 ? m_positions[i - 1] : Beyond(p1, p2, i + 2 <= last ? &m_positions[i + 2] : nullptr);
    const QPointF p3 = i + 2 <= last ? m_positions[i + 2] : Beyond(p2, p1, i > 0 ? &m_positions[i - 1] : nullptr);
    const int samples = std::clamp(static_cast<int>(std::ceil(Distance(p1, p2) / kSampleSpacing)), 1, kMaxSamples);
    for (int k = 1; k <= samples; ++k) {
        const QPointF point = k == samples ? p2 : CurvePoint(p0, p1, p2, p3, double(k) / samples);
        const double step = Distance(m_points.back(), point);
        if (step == 0.0)
            continue;
        m_points.push_back(point);
        m_lengths.push_back(m_lengths.back() + step);
    }
}

void TPath::ForgetBefore(double along)
{
    const auto after = std::upper_bound(m_lengths.begin(), m_lengths.end(), along);
    const std::ptrdiff_t forgotten = after == m_lengths.begin() ? 0 : (after - m_lengths.begin()) - 1;
    // In bulk, so that forgetting costs little per sample.
    constexpr std::ptrdiff_t kBulk = 4096;
    if (forgotten < kBulk)
        return;
    m_points.erase(m_points.begin(), m_points.begin() + forgotten);
    m_lengths.erase(m_lengths.begin(), m_lengths.begin() + forgotten);
}

QPointF TPath::PointAt(double along) const
{
    if (along <= m_lengths.front())
        return m_points.front();
    if (along >= Length())
        return m_points.back();
    // The first point farther along; the one before it is at or before the length.
    const auto after = std::upper_bound(m_lengths.begin(), m_lengths.end(), along);
    const std::size_t i = std::size_t(after - m_lengths.begin());
    const double t = (along - m_lengths[i - 1]) / (m_lengths[i] - m_lengths[i - 1]);
    return m_points[i - 1] + (m_points[i] - m_points[i - 1]) * t;
}

float TPath::AngleOver(double from, double to) const
{
    const QPointF chord = PointAt(to) - PointAt(from);
    if (chord.isNull())
        return 0.0f;
    // Counter-clockwise from the right with y up, as laid glyphs count it, then negated.
    // To a ten-thousandth of a degree: the curve's arithmetic leaves a straight
    // line's points a rounding error off it, which must not turn 0° into 360°.
    double degrees = std::round(std::atan2(-chord.y(), chord.x()) * 180.0 / std::numbers::pi * 1e4) / 1e4;
    if (degrees < 0.0)
        degrees += 360.0;
    return degrees == 0.0 || degrees == 360.0 ? 0.0f : static_cast<float>(-degrees);
}

} // namespace Zandrel
