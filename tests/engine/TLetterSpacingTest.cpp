// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/document/TSymbol.h"
#include "engine/layout/TLetterSpacing.h"
#include "engine/layout/TPath.h"
#include "platform/graphics/Font.h"
#include "support/Families.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPaintDevice>
#include <QPainter>
#include <QTextLayout>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace Zandrel {
namespace {

using namespace Testing;

// The Letters spacing alone, fed pointer positions in canvas coordinates.

struct Laid {
    QPointF anchor;
    float angle;
};

// Lays the text's characters along the positions (the first is the press, the
// last the release) as a drag does, laying whatever fits after each move.
std::vector<Laid> LayAlong(const QString& text, const Font& font, const std::vector<QPointF>& positions,
                           int tracking = 0, int smoothing = 0)
{
    TLetterSpacing spacing;
    spacing.Start(positions.front(), tracking, smoothing);
    std::vector<Laid> laid;
    qsizetype next = 0;
    const auto layWhatFits = [&] {
        while (next < text.size()) {
            const QString character = text.mid(next, 1);
            const std::optional<TLetterSpacing::Placement> place = spacing.Next(character, font);
            if (!place)
                return;
            spacing.Laid(character, font, *place);
            laid.push_back({place->anchor, place->angle});
            ++next;
        }
    };
    for (std::size_t i = 1; i + 1 < positions.size(); ++i) {
        spacing.MoveTo(positions[i]);
        layWhatFits();
    }
    spacing.Release(positions.back());
    layWhatFits();
    return laid;
}

// Pointer positions every |step| pixels along a straight line, ending at its end.
std::vector<QPointF> Line(QPointF from, QPointF to, double step)
{
    const QPointF d = to - from;
    const double length = std::hypot(d.x(), d.y());
    std::vector<QPointF> positions;
    for (double at = 0.0; at < length; at += step)
        positions.push_back(from + d * (at / length));
    positions.push_back(to);
    return positions;
}

// Where the centre of each character's box is when Qt's own text layout sets the
// text on one line: where the layout starts the character, and half its own advance.
std::vector<double> CentresByQt(const QString& text, const Font& font)
{
    QPaintDevice* device = const_cast<QPaintDevice*>(ReferenceDevice());
    const QFont resolved = font.ForDevice(device);
    QTextLayout layout(text, resolved, device);
    layout.beginLayout();
    const QTextLine line = layout.createLine();
    layout.endLayout();
    const QFontMetricsF metrics(resolved, device);
    std::vector<double> centres;
    for (int i = 0; i < text.size(); ++i)
        centres.push_back(line.cursorToX(i) + metrics.horizontalAdvance(text.at(i)) / 2.0);
    return centres;
}

// Along a straight drag, glyphs are where a line of text puts them: each anchor as
// far from the first as Qt's layout puts the characters' centres, kerning included.
TEST(TLetterSpacing, StraightDragSetsTheTextAsQtLaysItOut)
{
    bool kerned = false;
    for (const QString& family : TestFamilies())
        for (const float size : {14.0f, 41.0f})
            for (const QString& text : {QStringLiteral("AVATAR"), QStringLiteral("To WAVY"),
                                       QStringLiteral("WAVE Toyota")}) {
                SCOPED_TRACE(family.toStdString() + " " + std::to_string(size) + " " + text.toStdString());
                const Font font(family, size);
                const std::vector<double> centres = CentresByQt(text, font);
                const QPointF start(20.0, 300.0);
                const std::vector<Laid> laid =
                    LayAlong(text, font, Line(start, start + QPointF(centres.back() * 2 + 100, 0.0), 3.0));
                ASSERT_EQ(laid.size(), std::size_t(text.size()));
                for (std::size_t i = 0; i < laid.size(); ++i) {
                    EXPECT_NEAR(laid[i].anchor.x() - start.x(), centres[i] - centres[0], 0.5) << "glyph " << i;
                    EXPECT_EQ(laid[i].anchor.y(), start.y());
                    EXPECT_EQ(laid[i].angle, 0.0f);
                }
                const double unkerned = (Advance(text.mid(0, 1), font) + Advance(text.mid(1, 1), font)) / 2.0;
                kerned = kerned || std::abs(centres[1] - centres[0] - unkerned) > 0.5;
            }
    EXPECT_TRUE(kerned) << "the table has no pair that the fonts kern";
}

// A quick flick lays the same glyphs as a slow drag over the same path.
TEST(TLetterSpacing, PointerEventSpacingChangesNothing)
{
    const QString text = QStringLiteral("AVATAR Typography with kerning WAVY");
    const Font font(TestFamilies().front(), 14.0f);
    const std::vector<Laid> slow = LayAlong(text, font, Line({10, 10}, {610, 410}, 3.0));
    ASSERT_EQ(slow.size(), std::size_t(text.size()));
    for (const double step : {12.0, 40.0}) {
        const std::vector<Laid> fast = LayAlong(text, font, Line({10, 10}, {610, 410}, step));
        ASSERT_EQ(fast.size(), slow.size()) << "step " << step;
        for (std::size_t i = 0; i < slow.size(); ++i) {
            const QPointF apart = fast[i].anchor - slow[i].anchor;
            EXPECT_LE(std::hypot(apart.x(), apart.y()), 1.0) << "step " << step << ", glyph " << i;
        }
    }
}

// A circle drawn with a pointer event every 20°: the glyphs stay on it and turn
// smoothly, each from the one before by about the arc between them.
TEST(TLetterSpacing, CoarseCircleHasNoKinks)
{
    const QPointF centre(300.0, 300.0);
    constexpr double kRadius = 150.0;
    std::vector<QPointF> positions;
    for (int degrees = 0; degrees <= 340; degrees += 20) {
        const double a = degrees * std::numbers::pi / 180.0;
        positions.push_back(centre + kRadius * QPointF(std::cos(a), std::sin(a)));
    }
    const Font font(TestFamilies().front(), 14.0f);
    const std::vector<Laid> laid = LayAlong(QStringLiteral("Typography ").repeated(20), font, positions);
    ASSERT_GT(laid.size(), std::size_t(60));
    for (std::size_t i = 0; i < laid.size(); ++i) {
        const QPointF fromCentre = laid[i].anchor - centre;
        EXPECT_NEAR(std::hypot(fromCentre.x(), fromCentre.y()), kRadius, 1.0) << "glyph " << i;
        if (i == 0)
            continue;
        const QPointF chord = laid[i].anchor - laid[i - 1].anchor;
        const double arc = 2.0 * std::asin(std::hypot(chord.x(), chord.y()) / (2.0 * kRadius)) * 180.0 / std::numbers::pi;
        const double turned = std::remainder(double(laid[i].angle) - double(laid[i - 1].angle), 360.0);
        EXPECT_LE(std::abs(turned), arc + 1.0) << "glyph " << i;
    }
}

// However negative the tracking, anchors move on along the path and laying ends.
TEST(TLetterSpacing, NegativeTrackingStillMovesOn)
{
    const Font font(TestFamilies().front(), 14.0f);
    const QString text = QStringLiteral("iiiiiiiiii");
    const std::vector<Laid> laid = LayAlong(text, font, Line({0, 0}, {100, 0}, 5.0), -50);
    ASSERT_EQ(laid.size(), std::size_t(text.size()));
    for (std::size_t i = 1; i < laid.size(); ++i)
        EXPECT_NEAR(laid[i].anchor.x() - laid[i - 1].anchor.x(), TLetterSpacing::kMinStep, 1e-9);
}

// A long drag keeps only the end of its path, and lays on it as at its start.
TEST(TLetterSpacing, LongDragLaysEvenlyToItsEnd)
{
    const Font font(TestFamilies().front(), 14.0f);
    const double step = CentreDistance(QStringLiteral("i"), font, QStringLiteral("i"), font);
    // Past the part kept behind the last glyph and a bulk of samples more.
    const QString text(int(24000 / step), QLatin1Char('i'));
    const std::vector<Laid> laid = LayAlong(text, font, Line({0, 0}, {24000, 0}, 1.0));
    ASSERT_EQ(laid.size(), std::size_t(text.size()));
    for (std::size_t i = 1; i < laid.size(); ++i)
        ASSERT_NEAR(laid[i].anchor.x() - laid[i - 1].anchor.x(), step, 1e-6) << "glyph " << i;
}

// Pointer positions every 2 pixels: in along a line, round a half circle of the
// radius, and back alongside the way in.
std::vector<QPointF> UTurn(double radius)
{
    const QPointF centre(600.0, 400.0);
    std::vector<QPointF> positions = Line({100.0, 400.0 - radius}, centre - QPointF(0.0, radius), 2.0);
    const int steps = std::max(8, int(std::numbers::pi * radius / 2.0));
    for (int i = 1; i <= steps; ++i) {
        const double a = -std::numbers::pi / 2.0 + std::numbers::pi * i / steps;
        positions.push_back(centre + radius * QPointF(std::cos(a), std::sin(a)));
    }
    const std::vector<QPointF> back = Line(centre + QPointF(0.0, radius), {100.0, 400.0 + radius}, 2.0);
    positions.insert(positions.end(), back.begin() + 1, back.end());
    return positions;
}

// Pointer positions every 2 pixels along a zigzag whose corners turn by the degrees.
std::vector<QPointF> Zigzag(double degrees)
{
    const double half = degrees * std::numbers::pi / 360.0;
    std::vector<QPointF> positions{{100.0, 400.0}};
    for (int leg = 0; leg < 6; ++leg) {
        const double a = (leg % 2 ? -1.0 : 1.0) * (std::numbers::pi / 2.0 - half);
        const QPointF to = positions.back() + 150.0 * QPointF(std::cos(a), std::sin(a));
        const std::vector<QPointF> line = Line(positions.back(), to, 2.0);
        positions.insert(positions.end(), line.begin() + 1, line.end());
    }
    return positions;
}

// The glyph's coverage, drawn alone as it is laid, over a canvas big enough for every path here.
QImage Coverage(const QString& character, const Font& font, const Laid& laid)
{
    QImage mask(1400, 1000, QImage::Format_Alpha8);
    mask.fill(0);
    QPainter painter(&mask);
    painter.setRenderHint(QPainter::Antialiasing);
    const TSymbol glyph(character, laid.anchor.toPoint().x(), laid.anchor.toPoint().y(), laid.angle, Qt::black, font);
    painter.fillPath(glyph.Outline(), Qt::black);
    return mask;
}

// What two glyphs' ink shares, as a part of the smaller one's ink.
double SharedInk(const QImage& first, const QImage& second)
{
    double shared = 0.0, firstInk = 0.0, secondInk = 0.0;
    for (int y = 0; y < first.height(); ++y) {
        const uchar* a = first.constScanLine(y);
        const uchar* b = second.constScanLine(y);
        for (int x = 0; x < first.width(); ++x) {
            shared += std::min(a[x], b[x]);
            firstInk += a[x];
            secondInk += b[x];
        }
    }
    const double smaller = std::min(firstInk, secondInk);
    return smaller > 0.0 ? shared / smaller : 0.0;
}

// However tightly the path turns, neighbouring glyphs do not lie on each other:
// where their boxes would meet, the next moves on along the path until it is clear.
// Measured on their drawn ink, neighbours share under 3 % of it.
TEST(TLetterSpacing, TightTurnsKeepNeighboursApart)
{
    const QString text = QStringLiteral("Letters round tight turns");
    struct Turn {
        std::string name;
        std::vector<QPointF> positions;
    };
    const std::vector<Turn> turns = {{"U-turn of radius 10", UTurn(10.0)}, {"U-turn of radius 30", UTurn(30.0)},
                                     {"U-turn of radius 80", UTurn(80.0)}, {"zigzag of 90 degrees", Zigzag(90.0)},
                                     {"zigzag of 150 degrees", Zigzag(150.0)}};
    for (const float size : {14.0f, 48.0f})
        for (const Turn& turn : turns) {
            SCOPED_TRACE(turn.name + " at " + std::to_string(int(size)) + " pt");
            const Font font(TestFamilies().front(), size);
            const std::vector<Laid> laid = LayAlong(text, font, turn.positions);
            ASSERT_GE(laid.size(), std::size_t(4));
            QImage before = Coverage(text.mid(0, 1), font, laid[0]);
            for (std::size_t i = 1; i < laid.size(); ++i) {
                QImage coverage = Coverage(text.mid(qsizetype(i), 1), font, laid[i]);
                EXPECT_LT(SharedInk(before, coverage), 0.03) << "glyphs " << i - 1 << " and " << i;
                before = std::move(coverage);
            }
        }
}


// Smoothed, the path trails the pointer and evens out its tremor; at the release it ends where the pointer did.
TEST(TPath, SmoothingTrailsTheTremorAndCatchesUpAtTheRelease)
{
    TPath path;
    path.Start({0, 0}, 50);
    double shaken = 0.0;
    for (int x = 4; x <= 400; x += 4)
        path.MoveTo({double(x), (x / 4) % 2 ? 4.0 : -4.0});
    EXPECT_LT(path.PointAt(path.Length()).x(), 400.0 - TPath::kMaxLag / 2.0) << "the settled path trails the pointer";
    for (double along = 40.0; along < path.Length(); along += 1.0)
        shaken = std::max(shaken, std::abs(path.PointAt(along).y()));
    EXPECT_LT(shaken, 1.0) << "the tremor is four pixels either way";
    path.Release({400.0, 0.0});
    EXPECT_EQ(path.PointAt(path.Length()), QPointF(400.0, 0.0));

    TPath raw;
    raw.Start({0, 0}, 0);
    raw.MoveTo({10, 0});
    raw.MoveTo({20, 0});
    EXPECT_DOUBLE_EQ(raw.Length(), 10.0) << "without smoothing only the span to the latest position waits";
}

} // namespace
} // namespace Zandrel
