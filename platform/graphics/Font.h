// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFont>
#include <QPainterPath>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QTransform>

#include <optional>

class QImage;
class QPaintDevice;

namespace Zandrel {

// A font of a family at an em size in points. A point is 96/72 pixels on every
// device, on screen and in the canvas alike, so a glyph keeps its size and place
// when it is rendered into the canvas. Copies share the underlying font data.
class Font {
public:
    Font(const QString& family, float emSizeInPoints);

    QString GetFamily() const;
    float GetSize() const { return m_size; }
    // The em size in pixels at 96 DPI.
    double GetPixelSize() const;
    // The em size at which the font's glyphs are laid out and drawn: Qt's font
    // engines take the em size in pixels rounded to a whole number.
    double GetDrawnPixelSize() const { return m_drawnPixels; }
    // Line spacing in whole pixels at 96 DPI, rounded up.
    int GetHeight() const { return m_height; }
    // The font resolved for a device so that its pixel size is the one it has at 96 DPI.
    QFont ForDevice(const QPaintDevice* device) const;

private:
    QFont m_font;
    float m_size;
    double m_drawnPixels;
    int m_height;
};

// The outline of a text as laid out once, shared by every text and font size that
// lays out alike, and how it is placed: scaled, then moved. Copies share the outline;
// threads may read one at once.
struct PlacedOutline {
    QPainterPath laidOut;
    double scale = 1.0;
    QPointF at;

    QTransform Placement() const;
    QPainterPath Placed() const;
    // The control-point rectangle of the placed outline, or nothing when it has no ink.
    std::optional<QRectF> Bounds() const;
};

PlacedOutline PlaceOutline(const QString& text, const Font& font, QPointF boxTopLeft);

// The outline of the text laid out in the font, the upper-left corner of its box at
// the point. It is the same on every device: a font's pixel size is.
QPainterPath TextOutline(const QString& text, const Font& font, QPointF boxTopLeft);

// The control-point rectangle of that outline, or nothing when the text has no ink.
std::optional<QRectF> TextOutlineBounds(const QString& text, const Font& font, QPointF boxTopLeft);

// The outline cut to the rectangle, where it reaches beyond it.
QPainterPath WithinLimit(QPainterPath outline, const QRectF& limit);

// The advance width of the text in the font, in pixels at 96 DPI, as a glyph's box has it.
double Advance(const QString& text, const Font& font);
// How far apart the centres of two texts' boxes are when the second follows the
// first on a line: half of each advance, and the font's kerning between the two
// when both are in the same font.
double CentreDistance(const QString& first, const Font& firstFont, const QString& second, const Font& secondFont);

// A device of 96 DPI, on which fonts are measured independently of any screen.
const QPaintDevice* ReferenceDevice();
// Gives a bitmap the reference resolution, so that fonts get the same pixel sizes on it as on screen.
void SetReferenceResolution(QImage& image);

} // namespace Zandrel
