// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/EngineFixtures.h"

#include "platform/graphics/Graphics.h"
#include "support/PixelCompare.h"

#include <QPainter>
#include <QRandomGenerator>

#include <algorithm>
#include <functional>

namespace Zandrel::Testing {

// Gives null instead of a project when CreateBlank refuses the size.
std::unique_ptr<TProject> MakeProject(int width, int height)
{
    Result<std::unique_ptr<TProject>> created = TProject::CreateBlank(width, height);
    if (!created)
        return nullptr;
    return created.TakeValue();
}

// SetDrawingValues takes a whole set of values, so the current set is read first; what the change
// leaves alone keeps its value.
void ChangeValues(TProject& project, const std::function<void(TDrawingValues&)>& change)
{
    TDrawingValues values = project.GetDrawingValues();
    change(values);
    project.SetDrawingValues(values);
}

void UseFamily(TProject& project, const QString& family)
{
    ChangeValues(project, [&family](TDrawingValues& values) { values.family = family; });
}

// The kerning is derived from the family in force at this moment, and UseFamily leaves the kerning
// as it is. To change both, set the family first.
void UseSize(TProject& project, int points)
{
    ChangeValues(project, [points](TDrawingValues& values) {
        values.size = points;
        values.kerning = DerivedKerning(values.family, points);
    });
}

// An unset variable, or one that is not a decimal number fitting 32 bits, leaves given false and
// the seed is drawn at random.
std::uint32_t RandomSeed()
{
    bool given = false;
    const std::uint32_t seed = qEnvironmentVariable("ZANDREL_TEST_SEED").toUInt(&given);
    return given ? seed : QRandomGenerator::global()->generate();
}

void SetText(TProject& project, const QString& text)
{
    project.GetText().SetText(text);
}

QString Text(const TProject& project)
{
    return project.GetText().GetText();
}

namespace {

// A screen-like context of the size, with as many device pixels per unit as the ratio, painted by |paint|.
template <typename Paint>
QImage Screen(QSize size, double ratio, Paint&& paint)
{
    // A size of 400 by 300 at a ratio of 1.5 makes 600 by 450 pixels, while painting still uses
    // the 400 by 300 coordinates.
    QImage screen((QSizeF(size) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    screen.setDevicePixelRatio(ratio);
    // A new QImage has undefined pixels, so whatever the paint leaves untouched would otherwise
    // vary between runs.
    screen.fill(Qt::transparent);
    QPainter painter(&screen);
    Graphics graphics(painter);
    paint(graphics);
    return screen;
}

} // namespace

QImage PaintProject(TProject& project, QSize size, double ratio)
{
    return Screen(size, ratio, [&project](Graphics& g) { project.Draw(g); });
}

// The screen keeps its pixels between paints and only the given or changed areas are painted, so
// with a partial area the rest must already be there.
void PaintUntilRefined(TProject& project, QImage& screen, const QRect& area)
{
    // Each paint on a painter of its own, as each paint event has, and only within
    // the screen, as Qt clips what a widget is asked to paint again to the widget.
    const QRect whole(QPoint(0, 0), screen.deviceIndependentSize().toSize());
    auto paint = [&project, &screen, whole](const QRect& part) {
        QPainter painter(&screen);
        Graphics graphics(painter);
        project.Paint(graphics, part & whole);
    };
    paint(area);
    // Each round refines first and then takes the area this changed, so the last refinement is
    // painted too before the loop ends.
    while (project.IsRefining()) {
        project.RefineSome();
        paint(project.TakeChangedArea());
    }
}

QImage PaintFromCaches(TProject& project, QSize size, double ratio)
{
    QImage screen = Screen(size, ratio, [](Graphics&) {});
    PaintUntilRefined(project, screen, QRect(QPoint(0, 0), size));
    return screen;
}

namespace {

// Lays along the line as a drag does, telling the project where the pen is first when there is one.
void DragAlong(TProject& project, QPoint from, QPoint to, int steps, const std::function<void(int, QPoint)>& pen)
{
    // Multiplying before the integer division keeps the points spread: 0 to 10 in 4 steps gives 0,
    // 2, 5, 7, 10. Steps must be at least 1.
    const auto at = [&](int step) {
        return QPoint(from.x() + (to.x() - from.x()) * step / steps, from.y() + (to.y() - from.y()) * step / steps);
    };
    // Letters spacing goes through the path calls, the other modes through AddToArray and EndDrag.
    // Both visit steps + 1 points, the pen always told first.
    if (project.GetDrawingValues().stroke.spacingMode == EnumSpacingModeLetters) {
        pen(0, from);
        project.StartPath(from);
        for (int step = 1; step < steps; ++step) {
            pen(step, at(step));
            project.ExtendPath(at(step));
        }
        pen(steps, to);
        project.EndPath(to);
        return;
    }
    for (int step = 0; step <= steps; ++step) {
        pen(step, at(step));
        project.AddToArray(at(step).x(), at(step).y());
    }
    project.EndDrag();
}

} // namespace

void Drag(TProject& project, QPoint from, QPoint to, int steps)
{
    DragAlong(project, from, to, steps, [](int, QPoint) {});
}

void PenDrag(TProject& project, QPoint from, QPoint to, int steps, double fromPressure, double toPressure)
{
    DragAlong(project, from, to, steps, [&](int step, QPoint at) {
        // From 0.2 to 1.0 in 4 steps the pressures are 0.2, 0.4, 0.6, 0.8, 1.0, at times 0, 8, 16,
        // 24, 32.
        const TPenSample sample{at, step * 8, fromPressure + (toPressure - fromPressure) * step / steps, std::nullopt};
        if (step == 0)
            project.StartPen(sample);
        else
            project.MovePen(sample);
    });
}

std::unique_ptr<TProject> SmallCanvas(bool transparent, const QString& family)
{
    std::unique_ptr<TProject> project;
    if (transparent) {
        QImage canvas(400, 300, QImage::Format_ARGB32_Premultiplied);
        canvas.fill(QColor(20, 140, 60, 90));
        project = std::make_unique<TProject>(canvas);
    } else {
        project = MakeProject(400, 300);
    }
    UseFamily(*project, family);
    return project;
}

// Draws from the global generator, so the picture differs at each call and does not follow
// RandomSeed.
QImage Noise(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            image.setPixel(x, y, QRandomGenerator::global()->generate());
    return image;
}

// Alpha is masked out of the comparison. Ink at (2, 3) and (5, 4) gives a rectangle at (2, 3), 4
// wide and 2 high; with no ink it stays null.
QRect InkBounds(const QImage& image, QRgb background)
{
    QRect bounds;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if ((image.pixel(x, y) & 0xFFFFFFu) != (background & 0xFFFFFFu))
                bounds = bounds.united(QRect(x, y, 1, 1));
    return bounds;
}

} // namespace Zandrel::Testing
