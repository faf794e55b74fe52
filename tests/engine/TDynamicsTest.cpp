// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/layout/TGlyphVariation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

namespace Zandrel {
namespace {

// Checks how a pen or mouse reading becomes a glyph's variation, and how that variation changes a
// colour. PenAt and MouseMoving build a TPenReading from made-up samples, whose Value gives each
// source as a number from 0 to 1. Vary combines such a reading with the dynamics, a seed and a
// glyph index into size, opacity, turn, offset and colour shifts, and Varied applies the colour
// part to a QColor. The tests share no state.
TPenReading PenAt(double pressure, QPointF tilt = {})
{
    TPenReading pen;
    // One Start is enough: pressure and tilt read at their full value from the first sample, with
    // no smoothing to wait for. The default tilt is a present reading of an upright pen, unlike
    // the mouse's nullopt.
    pen.Start(TPenSample{{0, 0}, 0, pressure, tilt});
    return pen;
}

// A mouse moving right at the speed, one event every |interval| milliseconds, for |duration| milliseconds.
TPenReading MouseMoving(double pixelsPerSecond, int interval, int duration)
{
    TPenReading pen;
    // With no pressure given, the reading's pressure comes from speed instead: 1 at rest, 0 when
    // very fast.
    pen.Start(TPenSample{{0, 0}, 1000, std::nullopt, std::nullopt});
    // The last event falls on the largest multiple of the interval within the duration: 400 ms
    // gives 400 events at 1 ms and 50 at 8 ms, both ending at time 1400.
    for (int t = interval; t <= duration; t += interval)
        pen.Move(TPenSample{{pixelsPerSecond * t / 1000.0, 0}, 1000 + t, std::nullopt, std::nullopt});
    return pen;
}

TEST(TPenReading, SpeedIsSmoothedOverTimeNotEvents)
{
    // The same hand movement read from a 1000 Hz and a 125 Hz device.
    const double fast = MouseMoving(1000.0, 1, 400).Value(EnumPenSourceSpeed);
    const double slow = MouseMoving(1000.0, 8, 400).Value(EnumPenSourceSpeed);
    EXPECT_NEAR(fast, 0.5, 0.01);
    EXPECT_NEAR(slow, 0.5, 0.01);
    // A sudden jerk moves the reading only part of the way.
    TPenReading pen = MouseMoving(0.0, 8, 400);
    // The resting mouse's last event was at 1400, so this is 20 px in 8 ms, or 2500 px/s.
    // Unsmoothed, that would read well above the 0.5 of 1000 px/s.
    pen.Move(TPenSample{{20, 0}, 1408, std::nullopt, std::nullopt});
    EXPECT_GT(pen.Value(EnumPenSourceSpeed), 0.0);
    EXPECT_LT(pen.Value(EnumPenSourceSpeed), 0.2) << "2500 px/s for 8 ms";
    // Events of one millisecond wait for time to pass; none divides by zero.
    pen.Move(TPenSample{{80, 0}, 1408, std::nullopt, std::nullopt});
    EXPECT_TRUE(std::isfinite(pen.Value(EnumPenSourceSpeed)));
    EXPECT_EQ(MouseMoving(1e9, 1, 20).Value(EnumPenSourceSpeed), 1.0);
}

TEST(TPenReading, EachSourceReadsFromZeroToOne)
{
    struct Case {
        const char* what;
        TPenReading pen;
        EnumPenSource source;
        double value;
    };
    // Tilt is the length of the two angles over 60 degrees: 18 and 24 give 30, which reads 0.5,
    // while 60 and 60 give about 85, capped at 1.
    const Case cases[] = {
        {"pressure", PenAt(0.3), EnumPenSourcePressure, 0.3},
        {"pressure beyond 1", PenAt(1.7), EnumPenSourcePressure, 1.0},
        {"pen upright", PenAt(0.3, {0, 0}), EnumPenSourceTilt, 0.0},
        {"pen tilted 30 degrees", PenAt(0.3, {18, 24}), EnumPenSourceTilt, 0.5},
        {"pen tilted flat", PenAt(0.3, {60, 60}), EnumPenSourceTilt, 1.0},
        {"mouse at rest: heavy", MouseMoving(0.0, 8, 100), EnumPenSourcePressure, 1.0},
        {"mouse fast: light", MouseMoving(1e6, 8, 100), EnumPenSourcePressure, 0.0},
        {"mouse has no tilt", MouseMoving(500.0, 8, 100), EnumPenSourceTilt, 0.0},
        {"no source", PenAt(0.3), EnumPenSourceNone, 1.0},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(c.pen.Value(c.source), c.value, 1e-9) << c.what;
}

TEST(TDynamics, ResponseRunsFromMinimumToMaximumThroughTheCurve)
{
    struct Case {
        TDynamics::Response response;
        double pressure;
        double factor;
    };
    // A response holds source, minimum and maximum in percent, then curve. Pressure 0.5 over 20 to
    // 100 gives 20 + 0.5 * 80 = 60 percent, a factor of 0.6. The minimum may exceed the maximum,
    // which makes the factor fall as pressure rises. No source reads as 1 and so gives the
    // maximum.
    const Case cases[] = {
        {{EnumPenSourceNone, 20, 100, 0}, 0.0, 1.0},
        {{EnumPenSourcePressure, 20, 100, 0}, 0.0, 0.2},
        {{EnumPenSourcePressure, 20, 100, 0}, 0.5, 0.6},
        {{EnumPenSourcePressure, 20, 100, 0}, 1.0, 1.0},
        {{EnumPenSourcePressure, 100, 20, 0}, 1.0, 0.2},
        {{EnumPenSourcePressure, 50, 300, 0}, 1.0, 3.0},
        // Hard: half the pressure gives a quarter of the range; soft: more than half.
        {{EnumPenSourcePressure, 0, 100, 50}, 0.5, 0.25},
        {{EnumPenSourcePressure, 0, 100, -50}, 0.5, std::sqrt(0.5)},
    };
    for (const Case& c : cases) {
        TDynamics size;
        size.size = c.response;
        EXPECT_NEAR(Vary(size, PenAt(c.pressure), 1, 0).size, c.factor, 1e-9) << c.response.curve;
        TDynamics opacity;
        opacity.opacity = c.response;
        // Size may grow past 1 but opacity stops there: the 50 to 300 response gives size 3.0 and
        // opacity 1.0.
        EXPECT_NEAR(Vary(opacity, PenAt(c.pressure), 1, 0).opacity, std::min(c.factor, 1.0), 1e-9);
    }
}

TEST(TDynamics, JitterIsTheSeedsWithinItsBounds)
{
    TDynamics dynamics;
    dynamics.sizeJitter = 30;
    dynamics.angleJitter = 20;
    dynamics.offsetJitter = 5;
    // Hue jitter is a percentage of half the colour circle, so 10 allows 18 degrees either way.
    dynamics.hueJitter = 10;
    dynamics.lightnessJitter = 40;
    const TPenReading pen = PenAt(1.0);
    std::set<float> turns;
    double sizeSum = 0.0;
    const int glyphs = 2000;
    for (int i = 0; i < glyphs; ++i) {
        const TGlyphVariation v = Vary(dynamics, pen, 77, std::size_t(i));
        // The same seed and index must give the same glyph, or a stroke laid again would not match
        // itself.
        const TGlyphVariation again = Vary(dynamics, pen, 77, std::size_t(i));
        ASSERT_EQ(v.turn, again.turn);
        ASSERT_EQ(v.size, again.size);
        ASSERT_EQ(v.across, again.across);
        ASSERT_GE(v.size, 0.7);
        ASSERT_LE(v.size, 1.3);
        ASSERT_LE(std::abs(v.turn), 20.0f);
        ASSERT_LE(std::abs(v.across), 5.0);
        ASSERT_LE(std::abs(v.hue), 18.0);
        ASSERT_LE(std::abs(v.lightness), 0.4);
        turns.insert(v.turn);
        sizeSum += v.size;
    }
    EXPECT_EQ(turns.size(), std::size_t(glyphs)) << "every glyph its own angle";
    // Independent sizes within 0.3 of 1 have a mean whose standard error is at most 0.3 /
    // sqrt(2000), about 0.007, so 0.02 leaves room for chance but not for a lean to one side.
    EXPECT_NEAR(sizeSum / glyphs, 1.0, 0.02) << "as often smaller as larger";
    // Another stroke varies otherwise; and with no jitter nothing varies.
    EXPECT_NE(Vary(dynamics, pen, 78, 5).turn, Vary(dynamics, pen, 77, 5).turn);
    const TGlyphVariation none = Vary(TDynamics(), pen, 77, 5);
    EXPECT_EQ(none.size, 1.0);
    EXPECT_EQ(none.opacity, 1.0);
    EXPECT_EQ(none.turn, 0.0f);
    EXPECT_EQ(none.across, 0.0);
    EXPECT_TRUE(TDynamics().IsOff());
    EXPECT_FALSE(dynamics.IsOff());
}

TEST(TDynamics, ColourTakesHueLightnessAndOpacity)
{
    TGlyphVariation variation;
    EXPECT_EQ(Varied(QColor(10, 20, 30, 200), variation), QColor(10, 20, 30, 200));
    variation.opacity = 0.5;
    // Opacity scales the colour's own alpha, 200 * 0.5 = 100, rather than replacing it.
    EXPECT_EQ(Varied(QColor(10, 20, 30, 200), variation), QColor(10, 20, 30, 100));
    variation = TGlyphVariation();
    variation.hue = 120.0;
    EXPECT_EQ(Varied(QColor(255, 0, 0), variation), QColor(0, 255, 0));
    variation.hue = -120.0;
    EXPECT_EQ(Varied(QColor(255, 0, 0), variation), QColor(0, 0, 255));
    // Grey has no hue; lightness stops at white and black.
    EXPECT_EQ(Varied(QColor(128, 128, 128), variation), QColor(128, 128, 128));
    // The hue turn of -120 is still set here and below, but cannot show in grey, white or black.
    variation.lightness = 1.0;
    EXPECT_EQ(Varied(QColor(128, 128, 128), variation), QColor(255, 255, 255));
    variation.lightness = -1.0;
    EXPECT_EQ(Varied(QColor(255, 0, 0, 90), variation), QColor(0, 0, 0, 90));
}

} // namespace
} // namespace Zandrel
