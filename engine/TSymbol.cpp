#include "engine/TSymbol.h"

#include "platform/Graphics.h"

#include <utility>

namespace Zandrel {

TSymbol::TSymbol(QString symbol, std::int32_t x, std::int32_t y, float angle, QBrush brush, Font font)
    : m_x(x)
    , m_y(y)
    , m_angle(angle)
    , m_symbol(std::move(symbol))
    , m_brush(std::move(brush))
    , m_font(std::move(font))
    , m_fntHeight(m_font.GetHeight())
{
}

void TSymbol::Draw(Graphics& go, std::int32_t xOffset, std::int32_t yOffset)
{
    const float width = go.MeasureStringWidth(m_symbol, m_font);
    const float left = (static_cast<float>(m_x) + static_cast<float>(xOffset)) - width / 2.0f;
    const std::int32_t halfHeight = m_fntHeight / 2;
    const float top = (static_cast<float>(m_y) + static_cast<float>(yOffset)) - static_cast<float>(halfHeight);
    // The anchor is summed in 64 bits: a view offset has no bounds.
    const float anchorX = static_cast<float>(std::int64_t(m_x) + xOffset);
    const float anchorY = static_cast<float>(std::int64_t(m_y) + yOffset);
    m_matrix = RotationAt(m_angle, anchorX, anchorY);
    go.SetTransform(m_matrix);
    go.DrawString(m_symbol, m_font, m_brush, left, top);
}

void TSymbol::SetAngle(float angle)
{
    m_angle = angle;
}

} // namespace Zandrel
