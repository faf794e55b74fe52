// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/graphics/Font.h"
#include "support/Families.h"
#include "support/PixelCompare.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <gtest/gtest.h>

namespace Zandrel {
namespace {

using namespace Testing;

const QStringList kTexts = {QStringLiteral("Z"), QStringLiteral("g"), QString::fromUtf8("e\u0301"),
                            QString::fromUtf8("Å"), QString::fromUtf8("ffi"), QString::fromUtf8("字"),
                            QString::fromUtf8("שָׁ"), QStringLiteral("*")};

// Widgets draw their text in the same font file at fractions of a pixel; the
// outlines of glyphs laid later stay exactly what they were.
TEST(TextOutline, DoesNotDependOnWhatTheInterfaceDrewBefore)
{
    QImage scratch(200, 40, QImage::Format_ARGB32_Premultiplied);
    for (const QString& family : TestFamilies()) {
        const Font font(family, 14.0f);
        std::vector<QPainterPath> before;
        for (const QString& text : kTexts)
            before.push_back(TextOutline(text, font, QPointF(10.0, 10.0)));
        QFont interfaceFont(family);
        interfaceFont.setPixelSize(13);
        for (const qreal fraction : {0.25, 0.5, 0.75}) {
            QPainter painter(&scratch);
            painter.setFont(interfaceFont);
            painter.drawText(QPointF(3.0 + fraction, 30.0), QStringLiteral("Zandrel gfi, the interface"));
        }
        for (qsizetype i = 0; i < kTexts.size(); ++i)
            EXPECT_TRUE(TextOutline(kTexts[i], font, QPointF(10.0, 10.0)) == before[i])
                << family.toStdString() << ": " << kTexts[i].toStdString();
    }
}

QImage Filled(const QPainterPath& path)
{
    QImage image(80, 60, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(path, Qt::black);
    return image;
}

// Glyphs, their places in a cluster and the fonts that fill in for missing ones
// are Qt's own layout of the text: its outline of the same text, filled, covers
// the same pixels within an anti-aliasing step.
TEST(TextOutline, MatchesQtsOwnLayoutOfTheText)
{
    for (const QString& family : TestFamilies()) {
        const Font font(family, 20.0f);
        const QFont resolved(font.ForDevice(ReferenceDevice()), ReferenceDevice());
        const QPointF boxTopLeft(17.25, 9.5);
        for (const QString& text : kTexts) {
            const QPainterPath ours = TextOutline(text, font, boxTopLeft);
            QPainterPath qts;
            qts.addText(boxTopLeft + QPointF(0.0, QFontMetricsF(resolved).ascent()), resolved, text);
            const std::string name = family.toStdString() + ": " + text.toStdString();
            EXPECT_FALSE(ours.isEmpty()) << name;
            EXPECT_NEAR(ours.boundingRect().left(), qts.boundingRect().left(), 0.05) << name;
            EXPECT_NEAR(ours.boundingRect().bottom(), qts.boundingRect().bottom(), 0.05) << name;
            EXPECT_NEAR(ours.boundingRect().width(), qts.boundingRect().width(), 0.05) << name;
            EXPECT_LE(MaxChannelDifference(Filled(ours), Filled(qts)), 8) << name;
        }
    }
}

// A glyph's reach is taken from the outline's box without placing the outline: it
// is the placed outline's own box to the last bit, at any place and size, and the
// measure kept for a text is Qt's own.
TEST(TextOutline, BoundsAndAdvanceAreThoseOfThePlacedOutline)
{
    for (const QString& family : TestFamilies())
        for (const float size : {5.0f, 14.0f, 37.5f, 1400.0f}) {
            const Font font(family, size);
            const QFontMetricsF metrics(font.ForDevice(ReferenceDevice()), ReferenceDevice());
            for (const QString& text : kTexts + QStringList{QStringLiteral(" ")})
                for (const QPointF at : {QPointF(0.0, 0.0), QPointF(-1234.37, 88.125), QPointF(16777216.5, -3.1)}) {
                    const std::string name = family.toStdString() + " " + std::to_string(size) + ": " + text.toStdString();
                    const QPainterPath placed = TextOutline(text, font, at);
                    const std::optional<QRectF> bounds = TextOutlineBounds(text, font, at);
                    ASSERT_EQ(bounds.has_value(), !placed.isEmpty()) << name;
                    if (bounds) {
                        const QRectF expected = placed.controlPointRect();
                        EXPECT_EQ(bounds->x(), expected.x()) << name;
                        EXPECT_EQ(bounds->y(), expected.y()) << name;
                        EXPECT_EQ(bounds->width(), expected.width()) << name;
                        EXPECT_EQ(bounds->height(), expected.height()) << name;
                    }
                    EXPECT_EQ(Advance(text, font), metrics.horizontalAdvance(text)) << name;
                }
        }
}

// Drawing places the shared outline without copying it: the points are Qt's own
// placement of the outline, to the last bit, and fill the same pixels, for sizes
// that scale and move it, only move it (the size it is laid out at) or leave it.
TEST(TextOutline, PlacedIsQtsPlacementOfTheSharedOutline)
{
    for (const QString& family : TestFamilies())
        for (const float size : {5.0f, 14.0f, 15.0f, 37.5f, 1400.0f, 1536.0f}) {
            const Font font(family, size);
            for (const QString& text : kTexts + QStringList{QStringLiteral(" ")})
                for (const QPointF at : {QPointF(0.0, 0.0), QPointF(-1234.37, 88.125), QPointF(16777216.5, -3.1)}) {
                    const std::string name = family.toStdString() + " " + std::to_string(size) + ": " + text.toStdString();
                    const PlacedOutline outline = PlaceOutline(text, font, at);
                    const QPainterPath ours = outline.Placed();
                    const QPainterPath qts = outline.Placement().map(outline.laidOut);
                    ASSERT_EQ(ours.elementCount(), qts.elementCount()) << name;
                    EXPECT_EQ(ours.fillRule(), qts.fillRule()) << name;
                    for (int i = 0; i < ours.elementCount(); ++i) {
                        EXPECT_EQ(ours.elementAt(i).type, qts.elementAt(i).type) << name << " " << i;
                        EXPECT_EQ(ours.elementAt(i).x, qts.elementAt(i).x) << name << " " << i;
                        EXPECT_EQ(ours.elementAt(i).y, qts.elementAt(i).y) << name << " " << i;
                    }
                    const QTransform intoView = QTransform::fromTranslate(-ours.controlPointRect().x() + 5.0,
                                                                          -ours.controlPointRect().y() + 5.0);
                    EXPECT_EQ(MaxChannelDifference(Filled(intoView.map(ours)), Filled(intoView.map(qts))), 0) << name;
                }
        }
}

} // namespace
} // namespace Zandrel
