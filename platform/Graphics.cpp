/*
 * Draws through a QPainter that belongs to the caller and has to outlive this object. Clip, render
 * hints and transform are set on that painter itself, so they stay in force for later calls; Clear
 * alone saves and restores the state around its work.
 */
#include "platform/Graphics.h"

#include "platform/Font.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

namespace Zandrel {

Graphics::Graphics(QPainter& painter) : m_painter(painter) {}

void Graphics::Clear(const QColor& color)
{
    // Source mode replaces the pixels, alpha included, so a transparent colour erases; blending
    // would leave the old picture. A clip still in force limits what is cleared.
    m_painter.save();
    m_painter.resetTransform();
    m_painter.setCompositionMode(QPainter::CompositionMode_Source);
    m_painter.fillRect(m_painter.window(), color);
    m_painter.restore();
}

void Graphics::FillRect(const QRect& area, const QColor& color)
{
    m_painter.fillRect(area, color);
}

void Graphics::DrawImageUnscaled(const QImage& image, int x, int y)
{
    m_painter.drawImage(QPoint(x, y), image);
}

void Graphics::DrawImagePart(QPoint target, const QImage& image, const QRect& source)
{
    m_painter.drawImage(target, image, source);
}

void Graphics::SetClipRect(const QRect& area)
{
    m_painter.setClipRect(area);
}

void Graphics::SetTextRenderingAntiAlias()
{
    m_painter.setRenderHint(QPainter::TextAntialiasing, true);
    // DrawString fills paths, which the text hint does not reach, so shapes need smoothing as
    // well.
    m_painter.setRenderHint(QPainter::Antialiasing, true);
}

void Graphics::SetTransform(const QTransform& transform)
{
    m_painter.setTransform(transform);
}

// The advance width, not the extent of the ink, with the font resolved for the painter's device as
// in DrawString.
float Graphics::MeasureStringWidth(const QString& text, const Font& font) const
{
    const QPaintDevice* device = m_painter.device();
    const QFontMetricsF metrics(font.ForDevice(device), device);
    return static_cast<float>(metrics.horizontalAdvance(text));
}

void Graphics::DrawString(const QString& text, const Font& font, const QBrush& brush, float left, float top,
                          const QRectF& limit)
{
    // The outline is filled rather than the text drawn: glyph bitmaps would be
    // blended differently on an opaque screen and on a transparent layer.
    QPainterPath outline = TextOutline(text, font, m_painter.device(), QPointF(left, top));
    // Intersecting paths is costly and is skipped when the control points, which enclose the
    // curves, all lie inside the limit.
    if (!outline.isEmpty() && !limit.contains(outline.controlPointRect())) {
        QPainterPath inside;
        inside.addRect(limit);
        outline = outline.intersected(inside);
    }
    m_painter.fillPath(outline, brush);
}

// Each call on a QTransform acts before the earlier ones, so the last translate applies first.
// With 90 degrees about (10, 10), the point (20, 10) moves to (10, 0), turns to (0, 10) and ends
// at (10, 20).
QTransform RotationAt(float angle, float x, float y)
{
    QTransform transform;
    transform.translate(x, y);
    transform.rotate(angle);
    transform.translate(-x, -y);
    return transform;
}

} // namespace Zandrel
