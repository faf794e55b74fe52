// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/graphics/Graphics.h"

#include "platform/graphics/Font.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <cmath>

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
    m_painter.setRenderHint(QPainter::Antialiasing, true);
}

void Graphics::SetAliasedEdges()
{
    m_painter.setRenderHint(QPainter::TextAntialiasing, false);
    m_painter.setRenderHint(QPainter::Antialiasing, false);
}

void Graphics::SetSmoothImages(bool smooth)
{
    m_painter.setRenderHint(QPainter::SmoothPixmapTransform, smooth);
}

void Graphics::SetTransform(const QTransform& transform)
{
    m_transform = transform * m_base;
    m_painter.setTransform(m_transform * m_toDevice);
}

void Graphics::SetBaseTransform(const QTransform& base)
{
    m_base = base;
    SetTransform(QTransform());
}

double Graphics::DeviceScale() const
{
    return m_painter.device()->devicePixelRatio();
}

void Graphics::UseDevicePixels()
{
    const double scale = DeviceScale();
    // A widget may start at a fraction of a device pixel in its window's buffer
    // (a menu bar of 19 pixels is 28.5 device pixels at 150 %): whole device pixels
    // are counted from the buffer's, so that images land on them unresampled.
    const QTransform device = m_painter.deviceTransform();
    const double fractionX = device.dx() - std::floor(device.dx());
    const double fractionY = device.dy() - std::floor(device.dy());
    m_toDevice = QTransform::fromTranslate(-fractionX, -fractionY) * QTransform::fromScale(1.0 / scale, 1.0 / scale);
    SetTransform(QTransform());
}

bool Graphics::HasReferenceResolution() const
{
    return m_painter.device()->logicalDpiY() == ReferenceDevice()->logicalDpiY();
}

float Graphics::MeasureStringWidth(const QString& text, const Font& font) const
{
    const QPaintDevice* device = m_painter.device();
    if (HasReferenceResolution())
        return static_cast<float>(Advance(text, font));
    const QFontMetricsF metrics(font.ForDevice(device), device);
    return static_cast<float>(metrics.horizontalAdvance(text));
}

namespace {

// The outline cut to a little more than the painter's window where it is far larger: the
// painter's work for a glyph then follows the pixels it fills, not the glyph's
// size, when a huge glyph is drawn into each of many small tiles.
QPainterPath WithinWindow(const QPainterPath& outline, const QTransform& toWindow, const QRect& window)
{
    constexpr qreal kFarLarger = 16.0;
    const QRectF reached = toWindow.mapRect(outline.controlPointRect());
    const QRectF shown = QRectF(window).adjusted(-2.0, -2.0, 2.0, 2.0);
    if (reached.width() * reached.height() <= kFarLarger * shown.width() * shown.height() || !toWindow.isInvertible())
        return outline;
    QPainterPath clip;
    clip.addPolygon(toWindow.inverted().map(QPolygonF(shown)));
    clip.closeSubpath();
    return outline.intersected(clip);
}

} // namespace

void Graphics::FillOutline(const QPainterPath& whole, const QBrush& brush)
{
    const QPainterPath outline = WithinWindow(whole, m_transform * m_toDevice, m_painter.window());
    // Between whole scales the painter's own arithmetic cannot put a glyph exactly
    // on whole device pixels (it divides by the scale and multiplies again), and a
    // glyph would shift by a fraction of a pixel depending on where it is drawn:
    // there the outline is taken to device pixels here, and the painter only undoes
    // the device's scale, which it treats as no transform at all.
    const qreal scale = std::hypot(m_base.m11(), m_base.m12());
    if (scale == std::floor(scale)) {
        m_painter.fillPath(outline, brush);
        return;
    }
    m_painter.setTransform(m_toDevice);
    m_painter.fillPath(m_transform.map(outline), brush);
    m_painter.setTransform(m_transform * m_toDevice);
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
