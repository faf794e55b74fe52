#include "platform/Graphics.h"

#include "platform/Font.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPen>

namespace Zandrel {

Graphics::Graphics(QPainter& painter) : m_painter(painter) {}

void Graphics::Clear(const QColor& color)
{
    m_painter.save();
    m_painter.resetTransform();
    m_painter.setCompositionMode(QPainter::CompositionMode_Source);
    m_painter.fillRect(m_painter.window(), color);
    m_painter.restore();
}

void Graphics::DrawImageUnscaled(const QImage& image, int x, int y)
{
    m_painter.drawImage(QPoint(x, y), image);
}

void Graphics::SetTextRenderingAntiAlias()
{
    m_painter.setRenderHint(QPainter::TextAntialiasing, true);
    m_painter.setRenderHint(QPainter::Antialiasing, true);
}

void Graphics::SetTransform(const QTransform& transform)
{
    m_painter.setTransform(transform);
}

float Graphics::MeasureStringWidth(const QString& text, const Font& font) const
{
    const QPaintDevice* device = m_painter.device();
    const QFontMetricsF metrics(font.ForDevice(device), device);
    return static_cast<float>(metrics.horizontalAdvance(text));
}

void Graphics::DrawString(const QString& text, const Font& font, const QBrush& brush, float left, float top)
{
    const QPaintDevice* device = m_painter.device();
    const QFont resolved = font.ForDevice(device);
    const QFontMetricsF metrics(resolved, device);
    m_painter.setFont(resolved);
    m_painter.setPen(QPen(brush, 1.0));
    m_painter.drawText(QPointF(left, top + metrics.ascent()), text);
}

QTransform RotationAt(float angle, float x, float y)
{
    QTransform transform;
    transform.translate(x, y);
    transform.rotate(angle);
    transform.translate(-x, -y);
    return transform;
}

} // namespace Zandrel
