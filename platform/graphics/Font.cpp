// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/graphics/Font.h"

#include "platform/graphics/GlyphShapes.h"

#include <QGlyphRun>
#include <QTextLayout>
#include <QTransform>
#include <QFontMetricsF>
#include <QImage>
#include <QPainterPath>
#include <QRawFont>

#include <QHashFunctions>

#include <algorithm>
#include <cmath>
#include <mutex>
#include <unordered_map>

namespace Zandrel {

namespace {

constexpr int kReferenceDpi = 96;

// A text in a family at a size: what a measure or an outline of it depends on.
struct TextInFont {
    QString text;
    QString family;
    float size;
    bool operator==(const TextInFont&) const = default;
};

struct TextInFontHash {
    std::size_t operator()(const TextInFont& key) const noexcept { return qHashMulti(0, key.text, key.family, key.size); }
};

// What was made for the texts most recently asked about, a bounded number of them,
// for every thread that makes glyphs (drawing them asks nothing here). Making a
// value uses the font, which is not safe on two threads at once: it is made under the lock.
template <typename T>
class Kept {
public:
    template <typename Make>
    T Get(const TextInFont& key, const Make& make)
    {
        constexpr std::size_t kMaxKept = 8192;
        const std::lock_guard lock(m_mutex);
        auto found = m_kept.find(key);
        if (found == m_kept.end()) {
            if (m_kept.size() >= kMaxKept)
                m_kept.clear();
            found = m_kept.emplace(key, make()).first;
        }
        return found->second;
    }

private:
    std::mutex m_mutex;
    std::unordered_map<TextInFont, T, TextInFontHash> m_kept;
};

} // namespace

void SetReferenceResolution(QImage& image)
{
    const int dotsPerMeter = qRound(kReferenceDpi / 0.0254);
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
}

const QPaintDevice* ReferenceDevice()
{
    static const QImage device = [] {
        QImage image(1, 1, QImage::Format_RGB32);
        SetReferenceResolution(image);
        return image;
    }();
    return &device;
}

Font::Font(const QString& family, float emSizeInPoints) : m_size(emSizeInPoints)
{
    m_font.setFamily(family);
    m_font.setPointSizeF(emSizeInPoints);
    m_font.setStyle(QFont::StyleNormal);
    m_font.setWeight(QFont::Normal);
    // Grayscale anti-aliasing without hinting: the outline is the same at every
    // position and angle, and no sub-pixel colour fringes reach the canvas.
    m_font.setHintingPreference(QFont::PreferNoHinting);
    m_font.setStyleStrategy(QFont::StyleStrategy(QFont::PreferAntialias | QFont::NoSubpixelAntialias));
    const QRawFont drawn = QRawFont::fromFont(QFont(m_font, ReferenceDevice()));
    m_drawnPixels = drawn.isValid() ? drawn.pixelSize() : GetPixelSize();
    m_height = static_cast<int>(std::ceil(QFontMetricsF(m_font, ReferenceDevice()).lineSpacing()));
}

QString Font::GetFamily() const
{
    return m_font.family();
}

double Font::GetPixelSize() const
{
    return static_cast<double>(m_size) * kReferenceDpi / 72.0;
}

double Advance(const QString& text, const Font& font)
{
    // Measuring shapes the text: a glyph is measured once, when it is made.
    static Kept<double> kept;
    return kept.Get({text, font.GetFamily(), font.GetSize()}, [&text, &font] {
        const QFontMetricsF metrics(font.ForDevice(ReferenceDevice()), ReferenceDevice());
        return metrics.horizontalAdvance(text);
    });
}

double CentreDistance(const QString& first, const Font& firstFont, const QString& second, const Font& secondFont)
{
    const double halves = (Advance(first, firstFont) + Advance(second, secondFont)) / 2.0;
    if (firstFont.GetFamily() != secondFont.GetFamily() || firstFont.GetSize() != secondFont.GetSize())
        return halves;
    // Laid out together, the pair's advance holds the kerning between them.
    const double kerning = Advance(first + second, firstFont) - Advance(first, firstFont) - Advance(second, firstFont);
    return halves + kerning;
}

QFont Font::ForDevice(const QPaintDevice* device) const
{
    const int dpi = device->logicalDpiY();
    if (dpi == kReferenceDpi || dpi <= 0)
        return m_font;
    QFont resolved = m_font;
    resolved.setPointSizeF(static_cast<double>(m_size) * kReferenceDpi / dpi);
    return resolved;
}

namespace {

// The outline of the text laid out as one line in its own direction, each glyph in
// the font that has it, the upper-left corner of its box at the origin.
QPainterPath LaidOutOutline(const QString& text, const QFont& resolved, const QPaintDevice* device)
{
    const QFontMetricsF metrics(resolved, device);
    QTextLayout layout(text, resolved);
    QTextOption option = layout.textOption();
    option.setTextDirection(text.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight);
    option.setWrapMode(QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    const QTextLine line = layout.createLine();
    layout.endLayout();
    if (!line.isValid())
        return QPainterPath();
    const QPointF origin = QPointF(0.0, metrics.ascent()) - QPointF(line.x(), line.y() + line.ascent());
    QPainterPath outline;
    for (const QGlyphRun& run : layout.glyphRuns()) {
        const QRawFont raw = run.rawFont();
        const QList<quint32> glyphs = run.glyphIndexes();
        const QList<QPointF> positions = run.positions();
        for (qsizetype i = 0; i < glyphs.size() && i < positions.size(); ++i) {
            const QPointF at = origin + positions[i];
            outline.addPath(QTransform::fromTranslate(at.x(), at.y()).map(GlyphShape(raw, glyphs[i])));
        }
    }
    return outline;
}

} // namespace

PlacedOutline PlaceOutline(const QString& text, const Font& font, QPointF boxTopLeft)
{
    // A single character is laid out once for each family at one large size and
    // scaled: an outline without hinting grows in proportion to the size, and a
    // picture may hold a different size for every glyph. Where a cluster's marks
    // are placed without the font's own anchors, their places do not grow in
    // proportion: a cluster is laid out at the size drawn. That size is the same
    // on every device.
    constexpr int kLayoutPixels = 2048;
    const bool oneCharacter = text.size() == 1 || (text.size() == 2 && text.front().isHighSurrogate());
    const int pixels = oneCharacter ? kLayoutPixels : std::max(1, qRound(font.GetDrawnPixelSize()));
    static Kept<QPainterPath> kept;
    QPainterPath laidOut = kept.Get({text, font.GetFamily(), float(pixels)}, [&] {
        QFont resolved(font.ForDevice(ReferenceDevice()));
        resolved.setPixelSize(pixels);
        const QPainterPath made = LaidOutOutline(text, resolved, ReferenceDevice());
        // A path works out its bounds when first asked and keeps them: asked here,
        // under the lock, the copies that threads share are only ever read.
        made.controlPointRect();
        made.boundingRect();
        return made;
    });
    return PlacedOutline{std::move(laidOut), font.GetDrawnPixelSize() / pixels, boxTopLeft};
}

QTransform PlacedOutline::Placement() const
{
    return QTransform::fromScale(scale, scale) * QTransform::fromTranslate(at.x(), at.y());
}

QPainterPath PlacedOutline::Placed() const
{
    // Mapping the shared outline through the placement would copy it, which writes
    // its reference count: threads drawing glyphs of the same outline on many cores
    // would pass that count between them at every glyph. Its points are copied
    // into a path of this glyph's own, which is mapped.
    if (laidOut.elementCount() == 0)
        return QPainterPath();
    QPainterPath own;
    own.reserve(laidOut.elementCount());
    own.addPath(laidOut);
    own.setFillRule(laidOut.fillRule());
    return Placement().map(own);
}

std::optional<QRectF> PlacedOutline::Bounds() const
{
    if (laidOut.isEmpty())
        return std::nullopt;
    // The placement only scales and moves, so its corners are the placed path's
    // own, to the last bit, without placing every point of the path.
    const QTransform placement = Placement();
    const QRectF rect = laidOut.controlPointRect();
    const QPointF topLeft = placement.map(rect.topLeft());
    const QPointF bottomRight = placement.map(QPointF(rect.x() + rect.width(), rect.y() + rect.height()));
    return QRectF(topLeft.x(), topLeft.y(), bottomRight.x() - topLeft.x(), bottomRight.y() - topLeft.y());
}

QPainterPath TextOutline(const QString& text, const Font& font, QPointF boxTopLeft)
{
    return PlaceOutline(text, font, boxTopLeft).Placed();
}

std::optional<QRectF> TextOutlineBounds(const QString& text, const Font& font, QPointF boxTopLeft)
{
    return PlaceOutline(text, font, boxTopLeft).Bounds();
}

QPainterPath WithinLimit(QPainterPath outline, const QRectF& limit)
{
    if (outline.isEmpty() || limit.contains(outline.controlPointRect()))
        return outline;
    QPainterPath inside;
    inside.addRect(limit);
    return outline.intersected(inside);
}

} // namespace Zandrel
