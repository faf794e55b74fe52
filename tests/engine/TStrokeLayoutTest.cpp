// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/core/DrawingLimits.h"
#include "engine/layout/TStrokeLayout.h"
#include "platform/graphics/Color.h"
#include "support/Families.h"

#include <gtest/gtest.h>

#include <vector>

namespace Zandrel {
namespace {

using namespace Testing;

// The stroke layout alone, fed plain values, without a project or its windows.

TEST(TStrokeLayout, BeginModeShrinksTheFirstSevenGlyphsAndTheirSpacing)
{
    TStrokeLayout layout(10.0f);
    const Font current(TestFamilies().front(), 14.0f);
    layout.StartStroke(Qt::black, 7.0f, 1);
    // Until the first NextFont, the distance is the one given to StartStroke.
    EXPECT_EQ(layout.GetDistance(), 7.0f);
    // The factor falls from 7 to 1 and stays there: 7 × 14 = 98 for the first glyph, 6 × 14 = 84
    // for the second, 14 from the seventh on. Each spacing is a third of its size, as 98 / 3 =
    // 32.67.
    const std::vector<float> sizes = {98, 84, 70, 56, 42, 28, 14, 14, 14};
    const std::vector<float> spacings = {32.67f, 28.0f, 23.33f, 18.67f, 14.0f, 9.33f, 4.67f, 4.67f, 4.67f};
    for (std::size_t count = 0; count < sizes.size(); ++count) {
        const Font font = layout.NextFont(EnumLineModeBegin, std::int32_t(count), current, 14);
        EXPECT_EQ(font.GetSize(), sizes[count]) << "glyph " << count + 1;
        EXPECT_EQ(font.GetFamily(), current.GetFamily());
        // NextFont also sets the distance, so it has to be called before the distance is read.
        EXPECT_NEAR(layout.GetDistance(), spacings[count], 0.005f) << "glyph " << count + 1;
    }
}

TEST(TStrokeLayout, GradientSizeGrowsByATenthEachGlyphUpToTheLargestSize)
{
    TStrokeLayout layout(10.0f);
    const Font current(TestFamilies().front(), 200.0f);
    layout.StartStroke(Qt::black, 7.0f, 1);
    float last = 0.0f;
    // The factor grows by 0.1 a glyph: seven times the size after some sixty glyphs.
    for (int count = 0; count < 80; ++count) {
        const float size = layout.NextFont(EnumLineModeGradient, count, current, 200).GetSize();
        EXPECT_GE(size, last);
        EXPECT_LE(size, kMaxGlyphSize);
        // The spacing follows the size after it is limited, so it stops growing together with the
        // glyphs.
        EXPECT_NEAR(layout.GetDistance(), size / 3.0f, 0.01f);
        last = size;
    }
    EXPECT_EQ(last, kMaxGlyphSize);
    // A new stroke starts again at the settings' size.
    layout.StartStroke(Qt::black, 7.0f, 1);
    EXPECT_EQ(layout.NextFont(EnumLineModeGradient, 0, current, 200).GetSize(), 200.0f);
}

TEST(TStrokeLayout, GradientColourStepsAndWrapsIntoOpaqueColours)
{
    TStrokeLayout layout(10.0f);
    // Each glyph adds 5 to the colour's number, and only the low 24 bits are kept: FFFFFE + 5 =
    // 1000003 becomes 000003, then 000008. The carry never reaches the alpha, which stays FF.
    layout.StartStroke(QColor::fromRgba(0xFFFFFFFEu), 7.0f, 1);
    const QBrush current(Qt::red);
    EXPECT_EQ(layout.NextBrush(EnumColorModeGradient, current, 0).color().rgba(), 0xFFFFFFFEu);
    EXPECT_EQ(layout.NextBrush(EnumColorModeGradient, current, 1).color().rgba(), 0xFF000003u);
    EXPECT_EQ(layout.NextBrush(EnumColorModeGradient, current, 2).color().rgba(), 0xFF000008u);
    // In normal mode the stroke's colour is ignored and the current brush comes back.
    EXPECT_EQ(layout.NextBrush(EnumColorModeNormal, current, 3).color(), QColor(Qt::red));
}

TEST(TStrokeLayout, RandomColoursAreOpaqueAndFollowTheSeed)
{
    TStrokeLayout first(10.0f);
    TStrokeLayout second(10.0f);
    TStrokeLayout other(10.0f);
    first.StartStroke(Qt::black, 7.0f, 2026);
    second.StartStroke(Qt::black, 7.0f, 2026);
    other.StartStroke(Qt::black, 7.0f, 2027);
    int differing = 0;
    for (std::size_t i = 0; i < 200; ++i) {
        const QColor colour = first.NextBrush(EnumColorModeRandom, QBrush(), i).color();
        EXPECT_EQ(colour.alpha(), 255);
        EXPECT_NE(colour.rgba(), 0xFFFFFFFFu) << "never white";
        EXPECT_EQ(second.NextBrush(EnumColorModeRandom, QBrush(), i).color(), colour);
        // Adds 1 for each glyph whose colour differs; the bound of 190 below leaves room for a few
        // chance matches in 200.
        differing += other.NextBrush(EnumColorModeRandom, QBrush(), i).color() != colour;
    }
    EXPECT_GT(differing, 190) << "another seed gives other colours";
}

TEST(TStrokeLayout, OffsetIsMeasuredFromTheGlyphLaidLast)
{
    TStrokeLayout layout(10.0f);
    layout.Laid(QPoint(100, 100));
    // A 3-4-5 triangle, so the distance is a whole number.
    EXPECT_EQ(layout.OffsetFrom(QPoint(103, 104)), 5.0f);
    // Replaces the earlier position. The square of 40000000 is 1.6e15, far beyond 32 bits, yet a
    // float holds the root exactly and plain equality works.
    layout.Laid(QPoint(-20000000, 0));
    EXPECT_EQ(layout.OffsetFrom(QPoint(20000000, 0)), 40000000.0f) << "squares beyond 32 bits";
}

} // namespace
} // namespace Zandrel
