// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/files/TThumbnail.h"
#include "engine/paint/TPainting.h"
#include "platform/graphics/Graphics.h"
#include "support/EngineFixtures.h"

#include <QPainter>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <stop_token>
#include <tuple>
#include <vector>

namespace Zandrel {
namespace {

// What one painter over the whole picture draws: the thumbnail as it was drawn on one thread.
QImage InOneGo(const QImage& canvas, const Stroke& pending, const std::vector<Stroke>& finished, int side)
{
    QImage picture = TThumbnail::Fit(canvas, side).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&picture);
    Graphics g(painter);
    g.SetBaseTransform(QTransform::fromScale(double(picture.width()) / canvas.width(),
                                             double(picture.height()) / canvas.height()));
    TPainting::DrawGlyphs(g, pending, finished);
    return picture;
}

// The largest difference of any channel of any pixel.
int LargestDifference(const QImage& a, const QImage& b)
{
    int largest = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            largest = std::max({largest, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                std::abs(qBlue(p) - qBlue(q)), std::abs(qAlpha(p) - qAlpha(q))});
        }
    return largest;
}

// Translucent glyphs of many sizes and angles over each other, across every band's
// edge, some partly or wholly off the canvas, pending and finished.
std::tuple<Stroke, std::vector<Stroke>> Glyphs(QSize canvas)
{
    Stroke pending;
    std::vector<Stroke> finished(3);
    for (int i = 0; i < 2000; ++i) {
        const Font font(QStringLiteral("DejaVu Sans"), float(8 + i % 7 * 13));
        const int x = (i * 389) % (canvas.width() + 400) - 200;
        const int y = (i * 211) % (canvas.height() + 400) - 200;
        const QColor color = QColor::fromHsv(i * 37 % 360, 200, 180, 60 + i % 4 * 60);
        TSymbol glyph(QString(QChar(u'A' + i % 26)), x, y, float(i % 360), QBrush(color), font);
        (i % 5 == 0 ? pending : finished[std::size_t(i % 3)]).push_back(std::move(glyph));
    }
    return {pending, finished};
}

// Drawn on every core, band by band, the thumbnail is the one a single painter
// draws over the whole picture, pixel for pixel: on an opaque canvas scaled down and
// on a translucent one small enough to be kept at its size, whose own pixels stay
// as they were.
TEST(ProjectFileThumbnail, DrawnInBandsAsInOneGo)
{
    QImage translucent(300, 460, QImage::Format_ARGB32_Premultiplied);
    translucent.fill(QColor(20, 140, 60, 90));
    QImage opaque(1600, 1100, QImage::Format_RGB32);
    opaque.fill(Qt::white);
    for (const QImage& canvas : {opaque, translucent}) {
        const QImage before = canvas.copy();
        const auto [pending, finished] = Glyphs(canvas.size());
        const QImage banded = TThumbnail::Draw(canvas, pending, finished, TThumbnail::kKeptSide);
        const QImage reference = InOneGo(canvas, pending, finished, TThumbnail::kKeptSide);
        ASSERT_EQ(banded.size(), reference.size());
        EXPECT_EQ(LargestDifference(banded, reference), 0) << canvas.width() << " x " << canvas.height();
        EXPECT_EQ(canvas, before);
    }
}

// A thumbnail told to stop before it begins draws nothing and says so with a null picture.
TEST(ProjectFileThumbnail, StoppedDrawsNothing)
{
    QImage canvas(800, 600, QImage::Format_RGB32);
    canvas.fill(Qt::white);
    const auto [pending, finished] = Glyphs(canvas.size());
    std::stop_source stopped;
    stopped.request_stop();
    EXPECT_TRUE(TThumbnail::Draw(canvas, pending, finished, TThumbnail::kKeptSide, stopped.get_token()).isNull());
}

} // namespace
} // namespace Zandrel
