// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/files/TThumbnail.h"

#include "platform/graphics/Graphics.h"

#include <QPainter>
#include <QThread>
#include <QTransform>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <new>
#include <system_error>
#include <thread>

namespace Zandrel::TThumbnail {

namespace {

// The size that fits within side × side, never larger than the picture, at least a pixel a side.
QSize Fitted(QSize picture, int side)
{
    if (picture.width() <= side && picture.height() <= side)
        return picture;
    const QSize fitted = picture.scaled(side, side, Qt::KeepAspectRatio);
    return QSize(std::max(fitted.width(), 1), std::max(fitted.height(), 1));
}

// What each part costs, measured on one core; the canvas's pixels at their
// slowest, incompressible noise, and the glyphs' translucent over others.
constexpr qint64 kJsonByteWork = 12;
constexpr qint64 kCanvasPixelWork = 32;
constexpr qint64 kGlyphWork = 1500;
constexpr qint64 kCharacterWork = 600;
constexpr qint64 kCoveredPixelWork = 1;

} // namespace

qint64 Work(qint64 jsonBytes, QSize canvas, const Stroke& pending, const std::vector<Stroke>& finished, int side)
{
    if (canvas.isEmpty())
        return jsonBytes * kJsonByteWork;
    const QSize picture = Fitted(canvas, side);
    const QTransform scale = QTransform::fromScale(double(picture.width()) / canvas.width(),
                                                   double(picture.height()) / canvas.height());
    const QRect pictureArea(QPoint(0, 0), picture);
    qint64 work = jsonBytes * kJsonByteWork;
    // A damaged file's header may declare any size: past what a number holds, the
    // work is past every budget.
    const qint64 pixels = qint64(canvas.width()) * canvas.height();
    if (pixels > (std::numeric_limits<qint64>::max() - work) / kCanvasPixelWork / 2)
        return std::numeric_limits<qint64>::max();
    work += pixels * kCanvasPixelWork;
    auto add = [&](const Stroke& stroke) {
        for (const TSymbol& glyph : stroke) {
            const QRect covered = scale.mapRect(QRectF(glyph.GetBounds())).toAlignedRect() & pictureArea;
            work += kGlyphWork + kCharacterWork * glyph.GetSymbol().size() +
                    kCoveredPixelWork * qint64(covered.width()) * covered.height();
        }
    };
    add(pending);
    for (const Stroke& stroke : finished)
        add(stroke);
    return work;
}

std::optional<int> AffordableSide(qint64 jsonBytes, QSize canvas, const Stroke& pending,
                                  const std::vector<Stroke>& finished, int side)
{
    const int smallest = std::min(side, kSmallestDrawnSide);
    for (int drawn = side; drawn >= smallest; drawn /= 2)
        if (Work(jsonBytes, canvas, pending, finished, drawn) <= kMostWork)
            return drawn;
    return std::nullopt;
}

QImage Enlarged(const QImage& drawn, QSize canvas, int side)
{
    const QSize size = Fitted(canvas, side);
    if (size == drawn.size())
        return drawn;
    return drawn.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

QImage Fit(const QImage& image, int side)
{
    const QSize size = Fitted(image.size(), side);
    if (size == image.size())
        return image;
    return image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

namespace {

// A picture is drawn in bands of rows, each with a painter of its own over its part
// of the pixels, so that threads draw it together. A glyph reaching into two bands
// is drawn in each: more bands share the work more evenly among the threads, fewer
// draw fewer glyphs twice.
constexpr int kBandsPerThread = 4;
constexpr int kLeastBandRows = 16;
// How many glyphs are drawn between two looks at whether to stop.
constexpr std::size_t kGlyphsBetweenStops = 1024;

using Glyphs = std::vector<const TSymbol*>;

// The glyphs that reach into each band, in the order they are drawn. A glyph's
// bounds hold all it covers, so a band its bounds miss is left as it is.
std::vector<Glyphs> Reaching(const Stroke& pending, const std::vector<Stroke>& finished, QSize picture, QSizeF scale,
                             int bandRows)
{
    std::vector<Glyphs> reaching((picture.height() + bandRows - 1) / bandRows);
    const auto note = [&](const Stroke& stroke) {
        for (const TSymbol& glyph : stroke) {
            const QRect bounds = glyph.GetBounds();
            if ((bounds.right() + 1) * scale.width() <= 0 || bounds.left() * scale.width() >= picture.width())
                continue;
            const double top = std::max(std::floor(bounds.top() * scale.height()), 0.0);
            const double bottom = std::min(std::ceil((bounds.bottom() + 1) * scale.height()), double(picture.height()));
            if (top >= bottom)
                continue;
            for (int band = int(top) / bandRows; band <= (int(bottom) - 1) / bandRows; ++band)
                reaching[std::size_t(band)].push_back(&glyph);
        }
    };
    note(pending);
    for (const Stroke& stroke : finished)
        note(stroke);
    return reaching;
}

// The glyphs drawn over the rows of the picture, as a painter over the whole picture
// would draw them; false if the painter could not begin or the drawing was stopped.
bool DrawBand(uchar* pixels, const QImage& picture, int top, int rows, QSizeF scale, const Glyphs& glyphs,
              const std::stop_token& stop)
{
    QImage band(pixels + qsizetype(top) * picture.bytesPerLine(), picture.width(), rows, picture.bytesPerLine(),
                picture.format());
    band.setDotsPerMeterX(picture.dotsPerMeterX());
    band.setDotsPerMeterY(picture.dotsPerMeterY());
    QPainter painter(&band);
    if (!painter.isActive() || stop.stop_requested())
        return false;
    Graphics g(painter);
    g.SetTextRenderingAntiAlias();
    g.SetBaseTransform(QTransform::fromScale(scale.width(), scale.height()) * QTransform::fromTranslate(0, -top));
    for (std::size_t i = 0; i < glyphs.size(); ++i) {
        if (i % kGlyphsBetweenStops == kGlyphsBetweenStops - 1 && stop.stop_requested())
            return false;
        glyphs[i]->Draw(g, 0, 0);
    }
    return true;
}

QImage DrawOnCores(const QImage& canvas, const Stroke& pending, const std::vector<Stroke>& finished, int side,
                   const std::stop_token& stop)
{
    QImage picture = Fit(canvas, side).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (picture.isNull())
        return QImage();
    uchar* const pixels = picture.bits();
    const QSizeF scale(double(picture.width()) / canvas.width(), double(picture.height()) / canvas.height());
    const int threads = std::max(QThread::idealThreadCount(), 1);
    const int bandRows = std::max(kLeastBandRows, picture.height() / (threads * kBandsPerThread) + 1);
    const std::vector<Glyphs> reaching = Reaching(pending, finished, picture.size(), scale, bandRows);
    const int bands = int(reaching.size());
    std::atomic<int> next = 0;
    std::atomic<bool> failed = false;
    const auto work = [&] {
        for (int band = next++; band < bands && !failed; band = next++) {
            const int top = band * bandRows;
            try {
                if (!DrawBand(pixels, picture, top, std::min(bandRows, picture.height() - top), scale,
                              reaching[std::size_t(band)], stop))
                    failed = true;
            } catch (const std::bad_alloc&) {
                failed = true;
            }
        }
    };
    std::vector<std::jthread> helpers;
    try {
        for (int i = 1; i < threads && i < bands; ++i)
            helpers.emplace_back(work);
    } catch (const std::system_error&) {
        // Fewer helpers only make it slower: this thread draws what they do not.
    }
    work();
    helpers.clear();
    if (failed)
        return QImage();
    return picture;
}

} // namespace

QImage Draw(const QImage& canvas, const Stroke& pending, const std::vector<Stroke>& finished, int side,
            std::stop_token stop)
{
    try {
        return DrawOnCores(canvas, pending, finished, side, stop);
    } catch (const std::bad_alloc&) {
        return QImage();
    }
}

} // namespace Zandrel::TThumbnail
