// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPointF>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Zandrel {

// The path a drag draws, for laying glyphs along it, measured by the length along
// it from the press. It is a smooth curve through the pointer's positions (a
// centripetal Catmull-Rom spline, which neither overshoots nor loops), so a quick
// flick with few pointer events still gives a round curve, not a polygon. A span
// of the curve is settled once the position after it is known; the span to the
// latest position settles with the next one, or at the release. Smoothed, the
// positions trail the pointer like a pulled string: they move only when the
// pointer is farther away than the lag, whatever the speed or event rate.
class TPath {
public:
    // The lag, in pixels, at the largest smoothing.
    static constexpr double kMaxLag = 40.0;

    // A new path at the press point; |smoothing| from 0 (the raw positions) to 100.
    void Start(QPointF at, std::int32_t smoothing);
    void MoveTo(QPointF at);
    // The path catches up with the release point, so that it ends where the pointer did, and settles.
    void Release(QPointF at);

    // The length of the settled path.
    double Length() const { return m_lengths.back(); }
    // The point at the length along the settled path, clamped to its ends.
    QPointF PointAt(double along) const;
    // The direction of the chord between two lengths along the settled path,
    // clamped to its ends, as a glyph's angle: degrees, turning clockwise on
    // screen, 0 to the right.
    float AngleOver(double from, double to) const;
    // Lets go of the settled path before the length, which nothing will ask for again:
    // a long drag keeps only its end.
    void ForgetBefore(double along);

private:
    void AddPosition(QPointF at);
    // Samples the curve between positions |i| and |i| + 1 onto the settled path.
    void Settle(std::size_t i);

    // The latest positions: as many as the curve's next spans need.
    std::vector<QPointF> m_positions{QPointF()};
    // The settled path: points along the curve, and the length along it at each.
    std::vector<QPointF> m_points{QPointF()};
    std::vector<double> m_lengths{0.0};
    QPointF m_pen;
    double m_lag = 0.0;
};

} // namespace Zandrel
