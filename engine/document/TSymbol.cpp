// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/document/TSymbol.h"

#include "platform/graphics/Graphics.h"

#include <QFontMetricsF>
#include <QPainterPath>

#include <algorithm>
#include <atomic>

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
    , m_advance(Advance(m_symbol, m_font))
    , m_reach(ComputeReach())
    , m_bounds(ComputeBounds())
    , m_shape(ComputeShape())
{
}

void TSymbol::Draw(Graphics& go, std::int32_t xOffset, std::int32_t yOffset) const
{
    // The glyph is laid out in canvas coordinates and then shifted by whole pixels,
    // so that it covers the same pixels on screen, in a cached layer and in the canvas.
    go.SetTransform(RotationAt(m_angle, static_cast<float>(m_x), static_cast<float>(m_y)) *
                    QTransform::fromTranslate(xOffset, yOffset));
    if (go.HasReferenceResolution()) {
        go.FillOutline(m_shape.Placed(), m_brush);
        return;
    }
    const QPointF topLeft = BoxTopLeft(go.MeasureStringWidth(m_symbol, m_font));
    go.FillOutline(WithinLimit(TextOutline(m_symbol, m_font, topLeft), Limit()), m_brush);
}

PlacedOutline TSymbol::ComputeShape() const
{
    PlacedOutline shape = PlaceOutline(m_symbol, m_font, BoxTopLeft(static_cast<float>(m_advance)));
    const std::optional<QRectF> bounds = shape.Bounds();
    if (!bounds || Limit().contains(*bounds))
        return shape;
    // Cut once, as the glyph's own outline: it is the only one of its kind.
    return PlacedOutline{WithinLimit(shape.Placed(), Limit()), 1.0, QPointF()};
}

QPointF TSymbol::BoxTopLeft(float width) const
{
    const float left = static_cast<float>(m_x) - width / 2.0f;
    const std::int32_t halfHeight = m_fntHeight / 2;
    const float top = static_cast<float>(m_y) - static_cast<float>(halfHeight);
    return QPointF(left, top);
}

QPainterPath TSymbol::Outline() const
{
    return RotationAt(m_angle, static_cast<float>(m_x), static_cast<float>(m_y)).map(m_shape.Placed());
}

TSymbol::Layout TSymbol::TextLayout() const
{
    const QPaintDevice* device = ReferenceDevice();
    const QFont font(m_font.ForDevice(device), device);
    const QFontMetricsF metrics(font, device);
    const QPointF topLeft = BoxTopLeft(static_cast<float>(m_advance));
    return Layout{font, topLeft + QPointF(0.0, metrics.ascent()),
                  RotationAt(m_angle, static_cast<float>(m_x), static_cast<float>(m_y))};
}

void TSymbol::SetAngle(float angle)
{
    m_angle = angle;
    m_bounds = ComputeBounds();
}

QRectF TSymbol::Limit() const
{
    constexpr qreal kReachInLines = 3.0;
    const qreal reach = kReachInLines * std::max(m_fntHeight, 1);
    return QRectF(m_x - reach, m_y - reach, 2.0 * reach, 2.0 * reach);
}

QRectF TSymbol::ComputeReach() const
{
    // Measured on the reference device, laid out as Draw lays it out.
    const qreal width = m_advance;
    const QPointF boxTopLeft(m_x - width / 2.0, m_y - m_fntHeight / 2);
    const std::optional<QRectF> outline = TextOutlineBounds(m_symbol, m_font, boxTopLeft);
    const auto box = [&] {
        const QFontMetricsF metrics(m_font.ForDevice(ReferenceDevice()), ReferenceDevice());
        return QRectF(boxTopLeft, QSizeF(width, std::max<qreal>(m_fntHeight, metrics.height())));
    };
    const QRectF ink = outline ? *outline : box();
    // Clamped corner by corner, so that an empty box keeps its place.
    const QRectF limit = Limit();
    const QPointF topLeft(std::clamp(ink.left(), limit.left(), limit.right()),
                          std::clamp(ink.top(), limit.top(), limit.bottom()));
    const QPointF bottomRight(std::clamp(ink.right(), limit.left(), limit.right()),
                              std::clamp(ink.bottom(), limit.top(), limit.bottom()));
    return QRectF(topLeft, bottomRight);
}

QRect TSymbol::ComputeBounds() const
{
    // Turned about the anchor, with a margin for anti-aliasing.
    const QRectF turned = RotationAt(m_angle, float(m_x), float(m_y)).mapRect(m_reach);
    constexpr int kMargin = 3;
    return turned.toAlignedRect().adjusted(-kMargin, -kMargin, kMargin, kMargin);
}

Stroke::Glyphs& Stroke::Own()
{
    if (!m_glyphs) {
        m_glyphs = std::make_shared<Glyphs>();
    } else if (m_glyphs.use_count() != 1) {
        m_glyphs = std::make_shared<Glyphs>(*m_glyphs);
    } else {
        // The last other copy may have just let go on another thread: what it read
        // of the glyphs comes before what is changed here.
        std::atomic_thread_fence(std::memory_order_acquire);
    }
    return *m_glyphs;
}

TStrokeSource& Stroke::OwnSource()
{
    if (!m_source) {
        m_source = std::make_shared<TStrokeSource>();
    } else if (m_source.use_count() != 1) {
        m_source = std::make_shared<TStrokeSource>(*m_source);
    } else {
        std::atomic_thread_fence(std::memory_order_acquire);
    }
    return *m_source;
}

QRect BoundsOf(const Stroke& stroke)
{
    QRect bounds;
    for (const TSymbol& glyph : stroke)
        bounds |= glyph.GetBounds();
    return bounds;
}

} // namespace Zandrel
