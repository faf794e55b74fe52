// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QBrush>
#include <QColor>
#include <QImage>
#include <QString>
#include <QTransform>

class QPainter;
class QPainterPath;

namespace Zandrel {

class Font;

// A drawing context on a widget or a bitmap, with the operations the engine draws with.
class Graphics {
public:
    explicit Graphics(QPainter& painter);

    // Fills the whole context, whatever transform is installed.
    void Clear(const QColor& color);
    void FillRect(const QRect& area, const QColor& color);
    // One image pixel per pixel of the context, upper-left corner at (x, y).
    void DrawImageUnscaled(const QImage& image, int x, int y);
    // The part of the image in the source rectangle, unscaled, its upper-left corner at the target.
    void DrawImagePart(QPoint target, const QImage& image, const QRect& source);
    // Later drawing stays inside the area, given in the context's own coordinates.
    void SetClipRect(const QRect& area);
    // Anti-aliased text without grid fitting.
    void SetTextRenderingAntiAlias();
    // Edges drawn whole or not at all, as a fresh context draws them.
    void SetAliasedEdges();
    // Images drawn scaled are interpolated rather than their nearest pixels repeated.
    void SetSmoothImages(bool smooth);
    // Installs the transform, after the base transform.
    void SetTransform(const QTransform& transform);
    // Every later transform is followed by this one; the identity unless set.
    void SetBaseTransform(const QTransform& base);
    const QTransform& GetBaseTransform() const { return m_base; }
    // Device pixels per unit of the context's own coordinates: 1 on a plain bitmap,
    // 1.25, 1.5, 2… on a screen that Qt scales.
    double DeviceScale() const;
    // From now on, coordinates are the context's device pixels, whatever its scale,
    // counted so that whole ones are whole pixels of the buffer painted into.
    void UseDevicePixels();

    // Whether fonts get the reference resolution's pixel sizes here, as on layers and canvases.
    bool HasReferenceResolution() const;
    // Width of the box of the text laid out in the font on this context.
    float MeasureStringWidth(const QString& text, const Font& font) const;
    // Fills a text's outline (TextOutline) under the current transform. The outline
    // is filled rather than the text drawn: glyph bitmaps would be blended differently
    // on an opaque screen and on a transparent layer.
    void FillOutline(const QPainterPath& outline, const QBrush& brush);

private:
    QPainter& m_painter;
    QTransform m_base;
    QTransform m_transform;
    // Undoes the context's own scale: identity, or 1 / scale in device-pixel mode.
    QTransform m_toDevice;
};

// A rotation by degrees about a point; a positive angle turns clockwise on the screen.
QTransform RotationAt(float angle, float x, float y);

} // namespace Zandrel
