#include "engine/layout/TLetterSpacing.h"

#include <algorithm>

namespace Zandrel {

void TLetterSpacing::Start(QPointF at, std::int32_t tracking, std::int32_t smoothing)
{
    m_path.Start(at, smoothing);
    m_tracking = tracking;
    m_released = false;
    m_lastText.reset();
    m_lastFont.reset();
    m_lastAlong = 0.0;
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
    const double step = CentreDistance(*m_lastText, *m_lastFont, text, font) + m_tracking;
    return m_lastAlong + std::max(step, kMinStep);
}

std::optional<TLetterSpacing::Placement> TLetterSpacing::Next(const QString& text, const Font& font) const
{
    const double along = NextAlong(text, font);
    const double half = Advance(text, font) / 2.0;
    const double needed = m_released ? along : along + half;
    if (m_path.Length() < needed)
        return std::nullopt;
    return Placement{m_path.PointAt(along), m_path.AngleOver(along - half, along + half), along};
}

void TLetterSpacing::Laid(const QString& text, const Font& font, const Placement& placement)
{
    m_lastAlong = placement.along;
    m_lastText = text;
    m_lastFont = font;
    m_path.ForgetBefore(m_lastAlong - kKeptBehind);
}

} // namespace Zandrel
