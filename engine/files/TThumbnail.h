#pragma once

#include "engine/model/TSymbol.h"

#include <QImage>

#include <vector>

namespace Zandrel {

// A small picture of a project for file managers: the canvas with its strokes, as
// Render would make it, scaled to fit a square. A project file keeps one, so that
// showing a file never decodes its whole canvas.
namespace TThumbnail {

// The longest side of the one a project file keeps; a smaller picture is kept whole.
constexpr int kKeptSide = 512;

// The canvas scaled to fit, every pixel the average of those it covers, the glyphs drawn over it.
QImage Draw(const QImage& canvas, const Stroke& pending, const std::vector<Stroke>& finished, int side);
// The image scaled down to fit, or as it is if it fits already.
QImage Fit(const QImage& image, int side);

} // namespace TThumbnail

} // namespace Zandrel
