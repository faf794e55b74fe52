// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/project/TProject.h"
#include "support/Families.h"
#include "support/PixelCompare.h"

#include <QImage>
#include <QPoint>
#include <QSize>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace Zandrel::Testing {

std::unique_ptr<TProject> MakeProject(int width, int height);
// Changes the project's drawing values as |change| does.
void ChangeValues(TProject& project, const std::function<void(TDrawingValues&)>& change);
// Chooses the family for the glyphs laid from now on.
void UseFamily(TProject& project, const QString& family);
// Chooses the size in points, which sets the kerning derived from it, as choosing it in "Properties" does.
void UseSize(TProject& project, int points);
// A seed for the Random colour mode: ZANDREL_TEST_SEED when set, otherwise a new
// one each run. Tests print it when they fail, so that a failure can be repeated.
std::uint32_t RandomSeed();
void SetText(TProject& project, const QString& text);
QString Text(const TProject& project);
// The project as its drawing area shows it, on a screen-like context of the given
// size, with as many device pixels per unit as the ratio.
QImage PaintProject(TProject& project, QSize size, double ratio = 1.0);
// Paints the area from the project's caches, then, as the drawing area does while
// nothing else waits, what was shown rough after zooming out, until nothing is.
void PaintUntilRefined(TProject& project, QImage& screen, const QRect& area);
// The same area as the drawing area shows it from the project's caches, refined.
QImage PaintFromCaches(TProject& project, QSize size, double ratio = 1.0);
// A press-drag-release along the line: a glyph at each of |steps| + 1 evenly spaced points.
void Drag(TProject& project, QPoint from, QPoint to, int steps);
// The same with a pen, its pressure going evenly from the first to the second, an event every 8 ms.
void PenDrag(TProject& project, QPoint from, QPoint to, int steps, double fromPressure, double toPressure);
// A 400 × 300 project, on a white canvas or on a translucent green one, in the family.
std::unique_ptr<TProject> SmallCanvas(bool transparent, const QString& family = TestFamilies().front());
// Random opaque pixels, which compress badly.
QImage Noise(QSize size);
// The bounding box of the pixels that differ from the background colour.
QRect InkBounds(const QImage& image, QRgb background);

} // namespace Zandrel::Testing
