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

} // namespace
} // namespace Zandrel
