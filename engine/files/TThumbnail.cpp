// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/files/TThumbnail.h"

#include "engine/paint/TPainting.h"
#include "platform/graphics/Graphics.h"

#include <QPainter>
#include <QTransform>

#include <algorithm>
#include <limits>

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

QImage Draw(const QImage& canvas, const Stroke& pending, const std::vector<Stroke>& finished, int side)
{
    QImage picture = Fit(canvas, side).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&picture);
    if (!painter.isActive())
        return QImage();
    Graphics g(painter);
    g.SetBaseTransform(QTransform::fromScale(double(picture.width()) / canvas.width(),
                                             double(picture.height()) / canvas.height()));
    TPainting::DrawGlyphs(g, pending, finished);
    return picture;
}

} // namespace Zandrel::TThumbnail
