// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/layout/TLetterSpacing.h"

#include <algorithm>

namespace Zandrel {

// Drops the glyphs of the drag before, so that the first one of this drag goes at 0 along the new
// path.
void TLetterSpacing::Start(QPointF at, std::int32_t tracking, std::int32_t smoothing)
{
    m_path.Start(at, smoothing);
    m_tracking = tracking;
    m_released = false;
    m_lastText.reset();
    m_lastFont.reset();
    m_lastAlong = 0.0;
    m_neighbours.clear();
}

void TLetterSpacing::Release(QPointF at)
{
    m_path.Release(at);
    m_released = true;
}

double TLetterSpacing::NextAlong(const QString& text, const Font& font) const
{
    if (!m_lastText)
        return 0.0;
    // Centres 20 apart with a tracking of -25 give -5, which the smallest step raises to 1, so the
    // anchors still advance.
    const double step = CentreDistance(*m_lastText, *m_lastFont, text, font) + m_tracking;
    return m_lastAlong + std::max(step, kMinStep);
}

bool TLetterSpacing::IsClear(const TGlyphBox& box, double along) const
{
    const double area = box.upright.width() * box.upright.height();
    for (const Neighbour& neighbour : m_neighbours) {
        const double smaller = std::min(area, neighbour.box.upright.width() * neighbour.box.upright.height());
        const double onALine = SharedAreaOnALine(neighbour.box.upright, box.upright, along - neighbour.along);
        // With a smaller box of 200 and 10 shared on a line, up to 12 may be shared here.
        if (SharedArea(neighbour.box.turned, box.turned) > onALine + kSharedTolerance * smaller)
            return false;
    }
    return true;
}

std::optional<TLetterSpacing::Placement> TLetterSpacing::Next(const QString& text, const Font& font) const
{
    const double spaced = NextAlong(text, font);
    const double half = Advance(text, font) / 2.0;
    const double step = std::max(kMinStep, font.GetHeight() / 16.0);
    const double farthest = spaced + kFarthestMove * (2.0 * half + font.GetHeight());
    // An advance of 20 and a height of 32 make steps of 2, up to 208 past the spaced place, where
    // the glyph is accepted without the test for clearance, so the search ends.
    for (double along = spaced;; along += step) {
        // A path still too short gives no placement and changes nothing, so the same glyph can be
        // asked for again when the path has grown.
        const double needed = m_released ? along : along + half;
        if (m_path.Length() < needed)
            return std::nullopt;
        Placement placement{m_path.PointAt(along), m_path.AngleOver(along - half, along + half), along};
        if (along >= farthest || IsClear(TGlyphBox(text, font, placement.anchor, placement.angle), along))
            return placement;
    }
}

void TLetterSpacing::Laid(const QString& text, const Font& font, const Placement& placement)
{
    m_lastAlong = placement.along;
    m_lastText = text;
    m_lastFont = font;
    m_neighbours.push_back({TGlyphBox(text, font, placement.anchor, placement.angle), placement.along});
    if (m_neighbours.size() > kNeighbours)
        m_neighbours.pop_front();
    // Measured from the anchor just laid, so m_lastAlong is set first.
    m_path.ForgetBefore(m_lastAlong - kKeptBehind);
}

} // namespace Zandrel
