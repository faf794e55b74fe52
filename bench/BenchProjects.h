// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/project/TProject.h"

#include <QImage>
#include <QJsonArray>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace Zandrel::Bench {

inline const QSize kDrawingArea(1600, 1200);
inline constexpr int kHugeSide = 10000;
// The family every line draws in, named: the first family installed differs between
// machines, and drawing times differ between families by up to three times.
inline const QString kFamily = QStringLiteral("DejaVu Sans");

void FullRedraw(TProject& project, QImage& screen);
void Repaint(TProject& project, QImage& screen, const QRect& area);
// A repaint, then what the drawing area draws while nothing else waits, until
// every tile of the glyph layers is drawn.
void RepaintUntilDrawn(TProject& project, QImage& screen, const QRect& area);

// A drawing area's backing store, with as many device pixels per pixel as the ratio.
QImage Screen(double ratio = 1.0);

// A blank project of the size that lays its glyphs in the benchmarks' family.
std::unique_ptr<TProject> BlankProject(int width, int height);
// A 1600 × 1200 project with the given number of finished glyphs at the given size, shown,
// spread over the canvas in strokes of 100.
std::unique_ptr<TProject> ProjectWithGlyphs(int glyphs, int points);

// The median of laying one glyph with AddToArray and |show|ing it, the pointer
// moving |step| pixels along a line and starting again at its start; the pending
// stroke is cancelled every 40 glyphs. |before| also runs before each glyph.
double LayingMedian(TProject& project, int runs, int step, const std::function<void()>& show,
                    const std::function<void()>& before = {});

// Zooming out past a halving, |from| to |to|, once: the first repaint at the new
// zoom, from the layers halved; then the drawing area draws the rough tiles again
// a slice at a time: the longest slice, the time until none is left, and a glyph
// laid a few slices in (the pointer's answer while the refining interrupts).
struct ZoomedOut {
    double first = 0;
    double longest = 0;
    double total = 0;
    std::optional<double> laid;
};

ZoomedOut ZoomOut(TProject& project, QImage& screen, double from, double to, QPoint layAt);

// Opens the project and paints a 1600 × 1200 view of it, as the program shows a project
// it opened, until every tile of its glyph layers is drawn: the time until opened,
// and until drawn.
struct Shown {
    double opened = 0;
    double drawn = 0;
};
Shown OpenAndShowTimes(const QString& fileName);
// The time until drawn.
double OpenAndShow(const QString& fileName);

// A project file made by hand, within the limits the format promises: a 64 × 48
// canvas (with a text chunk of the given size), the fonts and one finished stroke.
void HandMadeProject(const QString& fileName, const QJsonArray& fonts, const QJsonArray& glyphs, int textBytes = 0);
QJsonArray Glyph(const QString& text, int x, int y, double angle, int font);
// 100,000 glyphs, each in a font size of its own.
QJsonArray SizesFonts();
QJsonArray SizesGlyphs();

} // namespace Zandrel::Bench
