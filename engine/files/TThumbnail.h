// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/document/TSymbol.h"

#include <QImage>

#include <optional>
#include <stop_token>
#include <vector>

namespace Zandrel {

// A small picture of a project for file managers: the canvas with its strokes, as
// Render would make it, scaled to fit a square. A project file keeps one, so that
// showing a file never decodes its whole canvas.
namespace TThumbnail {

// The longest side of the one a project file keeps; a smaller picture is kept whole.
constexpr int kKeptSide = 512;

// File managers run a thumbnailer for each file, unattended: a thumbnail that
// would take more than this much work is not drawn at its size.
constexpr qint64 kMostWork = 1'000'000'000;
// The work of one of this side drawn from a project whose JSON had this many
// bytes, an estimate in nanoseconds of one core: the JSON read, the canvas's
// pixels decoded and scaled, and each glyph laid out and the pixels it covers in
// the thumbnail filled, however large it is on the canvas.
qint64 Work(qint64 jsonBytes, QSize canvas, const Stroke& pending, const std::vector<Stroke>& finished, int side);

// Below this side a thumbnail is not drawn smaller to save work: it would show too little.
constexpr int kSmallestDrawnSide = 128;
// The side at which one of this side is drawn within kMostWork: the side itself,
// or half of it and so on down to kSmallestDrawnSide, to be enlarged; none if
// even that takes more.
std::optional<int> AffordableSide(qint64 jsonBytes, QSize canvas, const Stroke& pending,
                                  const std::vector<Stroke>& finished, int side);
// A thumbnail of the canvas drawn at a smaller side, enlarged to the size one of this side has.
QImage Enlarged(const QImage& drawn, QSize canvas, int side);

// The canvas scaled to fit, every pixel the average of those it covers, the glyphs
// drawn over it, on every core the process may use; a null image if stopped first
// or out of memory.
QImage Draw(const QImage& canvas, const Stroke& pending, const std::vector<Stroke>& finished, int side,
            std::stop_token stop = {});
// The image scaled down to fit, or as it is if it fits already.
QImage Fit(const QImage& image, int side);

} // namespace TThumbnail

} // namespace Zandrel
