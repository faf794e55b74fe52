#pragma once

#include <QFont>
#include <QString>
#include <QStringList>

class QImage;
class QPaintDevice;
class QPainterPath;
class QPointF;
class QRectF;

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
    // Line spacing in whole pixels at 96 DPI, rounded up.
    int GetHeight() const;
    // The font resolved for a device so that its pixel size is the one it has at 96 DPI.
    QFont ForDevice(const QPaintDevice* device) const;

private:
    QFont m_font;
    float m_size;
};

// The installed font families that offer an upright style, each once, by the
// family's own name, in alphabetical order; no aliases such as "Sans Serif".
QStringList InstalledFamilies();

// The outline of the text laid out for the device, the upper-left corner of its box at the point.
QPainterPath TextOutline(const QString& text, const Font& font, const QPaintDevice* device, QPointF boxTopLeft);

// The outline cut to the rectangle, where it reaches beyond it.
QPainterPath WithinLimit(QPainterPath outline, const QRectF& limit);

// A device of 96 DPI, on which fonts are measured independently of any screen.
const QPaintDevice* ReferenceDevice();
// Gives a bitmap the reference resolution, so that fonts get the same pixel sizes on it as on screen.
void SetReferenceResolution(QImage& image);

} // namespace Zandrel
