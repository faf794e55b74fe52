// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/document/TSymbol.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/Graphics.h"
#include "support/EngineFixtures.h"

#include <QFontMetricsF>
#include <QPainter>

#include <gtest/gtest.h>

namespace Zandrel {
namespace {

using Testing::InkBounds;
using Testing::InstalledTestFamilies;

// Draws single glyphs on white images and compares where their ink lies with Qt's metrics taken on
// the reference device, then checks that a font keeps its pixel size on devices of other
// resolutions. This helper tries sizes in quarter points from 6 up to 40, because a line height is
// a whole number that can't be turned back into a size. If none fits it records a failure and
// still returns a usable font, so the caller runs on.
Font FontWithLineHeight(int height)
{
    for (float size = 6.0f; size < 40.0f; size += 0.25f) {
        Font font(QStringLiteral("Liberation Sans"), size);
        if (font.GetHeight() == height)
            return font;
    }
    ADD_FAILURE() << "no size gives a line height of " << height;
    return Font(QStringLiteral("Liberation Sans"), 14.0f);
}

// Draws with no shift, so the symbol's anchor is also its pixel in the image. Antialiasing leaves
// partly covered pixels at the edges, which is why callers compare ink to within a pixel.
QImage DrawOnWhite(TSymbol& symbol, QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    Graphics graphics(painter);
    graphics.SetTextRenderingAntiAlias();
    symbol.Draw(graphics, 0, 0);
    return image;
}

// Where the ink of "H" lies when its box's top-left corner is at (left, top).
QRectF ExpectedInk(const Font& font, float left, float top)
{
    const QFontMetricsF metrics(font.ForDevice(ReferenceDevice()), ReferenceDevice());
    // The tight rectangle is measured from the baseline, with negative values above it. Adding the
    // ascent to the box's top gives the baseline's place in the image.
    return metrics.tightBoundingRect(QStringLiteral("H")).translated(left, top + metrics.ascent());
}

TEST(TSymbol, LineHeightOf21PutsTheBoxTop10PixelsAboveTheAnchorCentredByWidth)
{
    const Font font = FontWithLineHeight(21);
    TSymbol symbol(QStringLiteral("H"), 100, 100, 0.0f, QBrush(Qt::black), font);
    ASSERT_EQ(symbol.GetFontHeight(), 21);

    const QRect ink = InkBounds(DrawOnWhite(symbol, QSize(200, 200)), qRgb(255, 255, 255));
    const QFontMetricsF metrics(font.ForDevice(ReferenceDevice()), ReferenceDevice());
    const float width = static_cast<float>(metrics.horizontalAdvance(QStringLiteral("H")));
    // Half of 21 is taken as a whole number, 10, so the box starts at row 90. Across, half the
    // measured width is taken without rounding.
    const QRectF expected = ExpectedInk(font, 100.0f - width / 2.0f, 100.0f - 10.0f);

    EXPECT_NEAR(ink.top(), expected.top(), 1.0);
    // QRect's bottom and right are the last pixels inside, so 1 is added to compare them with the
    // outer edges of a QRectF.
    EXPECT_NEAR(ink.bottom() + 1, expected.bottom(), 1.0);
    EXPECT_NEAR(ink.left(), expected.left(), 1.0);
    EXPECT_NEAR(ink.right() + 1, expected.right(), 1.0);
    // "H" is symmetric: centred on its anchor by its measured width.
    EXPECT_NEAR((ink.left() + ink.right() + 1) / 2.0, 100.0, 1.0);
}

TEST(TSymbol, TurnsClockwiseAboutItsAnchor)
{
    const Font font(QStringLiteral("Liberation Sans"), 30.0f);
    TSymbol upright(QStringLiteral("H"), 100, 100, 0.0f, QBrush(Qt::black), font);
    TSymbol turned(QStringLiteral("H"), 100, 100, 90.0f, QBrush(Qt::black), font);
    const QRect a = InkBounds(DrawOnWhite(upright, QSize(200, 200)), qRgb(255, 255, 255));
    const QRect b = InkBounds(DrawOnWhite(turned, QSize(200, 200)), qRgb(255, 255, 255));

    // A quarter turn clockwise about (100, 100) maps (x, y) to (200 - y, x).
    EXPECT_NEAR(b.left(), 200 - (a.bottom() + 1), 1.0);
    // The upright ink's top becomes the turned ink's right edge: a top at 80 would give a right
    // edge at 200 - 80 = 120. A turn the other way would put it on the left.
    EXPECT_NEAR(b.right() + 1, 200 - a.top(), 1.0);
    EXPECT_NEAR(b.top(), a.left(), 1.0);
    EXPECT_NEAR(b.bottom() + 1, a.right() + 1, 1.0);
}

TEST(TSymbol, KeepsTheRotationInstalledOnTheContext)
{
    const Font font(QStringLiteral("Liberation Sans"), 14.0f);
    TSymbol symbol(QStringLiteral("a"), 10, 20, 45.0f, QBrush(Qt::black), font);
    // Left unfilled, as only the painter's transform is read and not the pixels.
    QImage image(64, 64, QImage::Format_RGB32);
    QPainter painter(&image);
    Graphics graphics(painter);
    symbol.Draw(graphics, 5, 6);
    // A turn of 45 degrees about the shifted anchor (15, 26).
    const QTransform expected = RotationAt(45.0f, 15.0f, 26.0f);
    for (const QPointF point : {QPointF(15, 26), QPointF(0, 0), QPointF(30, -7)}) {
        // The painter's transform holds the shift as well as the turn, shift first, so it takes
        // points without the (5, 6). The anchor (10, 20) goes to (15, 26), the point about which
        // the turn leaves everything in place.
        const QPointF a = painter.transform().map(point - QPointF(5, 6));
        const QPointF b = expected.map(point);
        EXPECT_NEAR(a.x(), b.x(), 1e-4);
        EXPECT_NEAR(a.y(), b.y(), 1e-4);
    }
}

// Characters without a glyph in any installed font, without ink, or of many stacked
// marks: each keeps its bounds near its anchor, and draws nothing outside them.
TEST(TSymbol, BoundsStayWithinAFewLineHeightsWhateverTheCharacter)
{
    const QString stackedMarks = QStringLiteral("e") + QString(400, QChar(0x0301));
    const QStringList characters = {QString::fromUtf8("क्ष"), QString::fromUtf8("न"), QString(QChar(0x200B)),
                                    QString(QChar(0x200D)), QString(QChar(0x2060)), QString(QChar(0xFE0F)),
                                    QString::fromUtf8("😀"), QStringLiteral("H"), stackedMarks};
    const Font font(QStringLiteral("DejaVu Sans"), 14.0f);
    for (const QString& character : characters) {
        for (float angle : {0.0f, -37.0f, 90.0f}) {
            TSymbol symbol(character, 200, 200, angle, QBrush(Qt::black), font);
            const QRect bounds = symbol.GetBounds();
            // Names the character by its first UTF-16 unit only, so the emoji appears as a
            // surrogate and the stacked marks as their letter e.
            const QString name = QStringLiteral("U+%1 at %2").arg(character.front().unicode(), 4, 16).arg(angle);
            // Holds for characters without ink too: their bounds may not be empty or lie
            // elsewhere.
            EXPECT_TRUE(bounds.contains(200, 200)) << qPrintable(name);
            EXPECT_LE(bounds.width(), 9 * symbol.GetFontHeight()) << qPrintable(name);
            EXPECT_LE(bounds.height(), 9 * symbol.GetFontHeight()) << qPrintable(name);
            const QRect ink = InkBounds(DrawOnWhite(symbol, QSize(400, 400)), qRgb(255, 255, 255));
            // A character without ink gives a null rectangle, which QRect never counts as
            // contained, so it is let through first.
            EXPECT_TRUE(ink.isNull() || bounds.contains(ink)) << qPrintable(name);
        }
    }
}

TEST(Font, APointIs96Over72PixelsOnEveryDevice)
{
    const QStringList families = InstalledTestFamilies();
    // With no families the loop would run no check at all and the test would pass.
    ASSERT_FALSE(families.isEmpty()) << "no test family installed (./scripts/install-deps.sh test installs them)";
    for (const QString& family : families) {
        SCOPED_TRACE(family.toStdString());
        const Font font(family, 14.0f);
        const QFontMetricsF reference(font.ForDevice(ReferenceDevice()), ReferenceDevice());
        EXPECT_EQ(font.GetHeight(), static_cast<int>(std::ceil(reference.lineSpacing())));
        // 14 points are 18.67 pixels; a line is a little more than an em.
        EXPECT_GT(font.GetHeight(), 19);
        EXPECT_LT(font.GetHeight(), 26);
        for (int dpi : {72, 150, 300}) {
            QImage device(1, 1, QImage::Format_RGB32);
            // Were the points scaled by the device's own resolution, 14 of them at 300 dpi would
            // be 58.3 pixels instead of 18.67. ForDevice has to cancel that, so that the widths
            // agree to half a pixel.
            device.setDotsPerMeterX(qRound(dpi / 0.0254));
            device.setDotsPerMeterY(qRound(dpi / 0.0254));
            const QFontMetricsF metrics(font.ForDevice(&device), &device);
            EXPECT_NEAR(metrics.horizontalAdvance(QStringLiteral("Zandrel")),
                        reference.horizontalAdvance(QStringLiteral("Zandrel")), 0.5) << dpi;
            EXPECT_NEAR(metrics.lineSpacing(), reference.lineSpacing(), 0.5) << dpi;
        }
    }
}

} // namespace
} // namespace Zandrel
