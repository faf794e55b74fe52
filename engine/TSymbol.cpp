#include "engine/TSymbol.h"

#include "platform/Graphics.h"

#include <QFontMetricsF>

#include <algorithm>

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
    , m_bounds(ComputeBounds())
{
}

void TSymbol::Draw(Graphics& go, std::int32_t xOffset, std::int32_t yOffset)
{
    // The glyph is laid out in canvas coordinates and then shifted by whole pixels,
    // so that it covers the same pixels on screen, in a cached layer and in the canvas.
    const float width = go.MeasureStringWidth(m_symbol, m_font);
    const float left = static_cast<float>(m_x) - width / 2.0f;
    const std::int32_t halfHeight = m_fntHeight / 2;
    const float top = static_cast<float>(m_y) - static_cast<float>(halfHeight);
    m_matrix = RotationAt(m_angle, static_cast<float>(m_x), static_cast<float>(m_y)) *
               QTransform::fromTranslate(xOffset, yOffset);
    go.SetTransform(m_matrix);
    go.DrawString(m_symbol, m_font, m_brush, left, top);
}

void TSymbol::SetAngle(float angle)
{
    m_angle = angle;
    m_bounds = ComputeBounds();
}

QRect TSymbol::ComputeBounds() const
{
    // The layout box and the ink, which may reach beyond it, turned about the anchor,
    // with a margin for anti-aliasing.
    const QFontMetricsF metrics(m_font.ForDevice(ReferenceDevice()), ReferenceDevice());
    const qreal width = metrics.horizontalAdvance(m_symbol);
    const QPointF boxTopLeft(m_x - width / 2.0, m_y - m_fntHeight / 2);
    const QRectF box(boxTopLeft, QSizeF(width, std::max<qreal>(m_fntHeight, metrics.height())));
    const QRectF ink = metrics.boundingRect(m_symbol).translated(boxTopLeft + QPointF(0.0, metrics.ascent()));
    const QRectF turned = RotationAt(m_angle, float(m_x), float(m_y)).mapRect(box.united(ink));
    constexpr int kMargin = 3;
    return turned.toAlignedRect().adjusted(-kMargin, -kMargin, kMargin, kMargin);
}

} // namespace Zandrel
