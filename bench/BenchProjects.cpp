// SPDX-License-Identifier: GPL-3.0-or-later
#include "BenchProjects.h"

#include "Measuring.h"
#include "engine/document/TDrawingValues.h"
#include "engine/files/TProjectFile.h"
#include "platform/graphics/Graphics.h"
#include "platform/io/Bitmap.h"
#include "platform/io/ZipWriter.h"

#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>

#include <algorithm>
#include <cstdio>
#include <utility>

namespace Zandrel::Bench {

// Builds the projects and screens that the benchmarks share, and times the operations more than
// one of them needs. A screen is an image in memory; Repaint draws one area of a project on it,
// and refining repeats that with the area each slice changed until nothing rough is left. The
// timed helpers do their setup outside the clock. Project files are written by hand from JSON and
// a small canvas, so that they can hold fonts and glyphs no drawing session would need to lay.
void FullRedraw(TProject& project, QImage& screen)
{
    QPainter painter(&screen);
    Graphics graphics(painter);
    project.Draw(graphics);
}

// Only within the screen, as Qt clips what a widget is asked to paint again to the widget.
void Repaint(TProject& project, QImage& screen, const QRect& area)
{
    QPainter painter(&screen);
    Graphics graphics(painter);
    project.Paint(graphics, area & QRect(QPoint(0, 0), screen.deviceIndependentSize().toSize()));
}

void RepaintUntilDrawn(TProject& project, QImage& screen, const QRect& area)
{
    Repaint(project, screen, area);
    // A slice's changes reach the screen only through the area taken after it, so each RefineSome
    // is followed by its own repaint.
    while (project.IsRefining()) {
        project.RefineSome();
        Repaint(project, screen, project.TakeChangedArea());
    }
}

QImage Screen(double ratio)
{
    // A ratio of 2 gives 3200 × 2400 device pixels that still measure 1600 × 1200 to a painter,
    // the size Repaint clips to.
    QImage screen(kDrawingArea * ratio, QImage::Format_ARGB32_Premultiplied);
    screen.setDevicePixelRatio(ratio);
    return screen;
}

std::unique_ptr<TProject> BlankProject(int width, int height)
{
    auto project = TProject::CreateBlank(width, height).TakeValue();
    // Read, changed and set back, so that everything but the family keeps the value a blank
    // project starts with.
    TDrawingValues values = project->GetDrawingValues();
    values.family = kFamily;
    project->SetDrawingValues(values);
    return project;
}

std::unique_ptr<TProject> ProjectWithGlyphs(int glyphs, int points)
{
    auto project = BlankProject(kDrawingArea.width(), kDrawingArea.height());
    // Shown before the glyphs are laid, as the program shows a new canvas: the glyph
    // layers keep the tiles around what is shown.
    QImage screen = Screen();
    Repaint(*project, screen, QRect(QPoint(0, 0), kDrawingArea));
    TDrawingValues values = project->GetDrawingValues();
    values.size = points;
    // Derived again because the size has just changed; the kerning read above belongs to the old
    // size.
    values.kerning = DerivedKerning(values.family, points);
    project->SetDrawingValues(values);
    for (int i = 0; i < glyphs; ++i) {
        // The grid has 100 columns and 100 rows and starts again every 10,000 glyphs, shifted a
        // little so that the layers do not coincide: glyph 12,345 is in row 23 and column 45, at x
        // = 10 + 675 + 1 = 686 and y = 10 + 276 + 1 = 287.
        const int row = (i / 100) % 100;
        project->AddToArray(10 + (i % 100) * 15 + (i / 10000) % 7, 10 + row * 12 + (i / 10000) % 5);
        if (i % 100 == 99)
            project->FinishArray();
    }
    // A count such as 250 leaves 50 glyphs pending after the loop; they become a stroke of their
    // own here.
    project->FinishArray();
    return project;
}

double LayingMedian(TProject& project, int runs, int step, const std::function<void()>& show,
                    const std::function<void()>& before)
{
    int x = 100;
    return Median(
        runs, [&] {
            project.AddToArray(x, 600);
            show();
        },
        [&] {
            // With a step of 14 the pointer goes 114, 128 and so on up to 1500, then back to 100.
            x = x < 1500 ? x + step : 100;
            if (project.GetArray().size() >= 40)
                project.CancelArray();
            if (before)
                before();
            // Taken last and thrown away, so that what the cancelling or |before| changed is not
            // repainted on the timed glyph's account.
            project.TakeChangedArea();
        });
}

ZoomedOut ZoomOut(TProject& project, QImage& screen, double from, double to, QPoint layAt)
{
    const QRect whole(QPoint(0, 0), kDrawingArea);
    const QPoint middle(800, 600);
    project.ZoomAbout(from, middle);
    // Refined fully at the starting zoom first, so that the timed zoom begins with finished tiles
    // and no work left over.
    RepaintUntilDrawn(project, screen, whole);
    ZoomedOut zoomed;
    zoomed.first = Milliseconds([&] {
        project.ZoomAbout(to, middle);
        Repaint(project, screen, whole);
    });
    zoomed.total = zoomed.first;
    for (int slices = 0; project.IsRefining(); ++slices) {
        const double slice = Milliseconds([&] {
            project.RefineSome();
            Repaint(project, screen, project.TakeChangedArea());
        });
        zoomed.longest = std::max(zoomed.longest, slice);
        zoomed.total += slice;
        // The glyph is laid after the third slice, and only if refining still goes on; otherwise
        // |laid| stays empty, which callers must check. Its time is kept apart from the total.
        if (slices == 2 && project.IsRefining()) {
            zoomed.laid = Milliseconds([&] {
                project.AddToArray(layAt.x(), layAt.y());
                Repaint(project, screen, project.TakeChangedArea());
            });
            project.EndDrag();
        }
    }
    return zoomed;
}

Shown OpenAndShowTimes(const QString& fileName)
{
    // Closed and freed once the clock has stopped: the user waits for the picture, not for that.
    std::unique_ptr<TProject> shown;
    QElapsedTimer clock;
    clock.start();
    Result<TProjectFile::Opened> opened = TProjectFile::Open(fileName);
    const double openedTime = static_cast<double>(clock.nsecsElapsed()) / 1e6;
    if (!opened) {
        std::fprintf(stderr, "%s\n", qPrintable(opened.ErrorMessage()));
        // Both times are the same here, so a caller that subtracts them gets 0 for the drawing.
        return Shown{openedTime, openedTime};
    }
    shown = std::move(opened.Value().project);
    QImage screen = Screen();
    RepaintUntilDrawn(*shown, screen, QRect(QPoint(0, 0), kDrawingArea));
    return Shown{openedTime, static_cast<double>(clock.nsecsElapsed()) / 1e6};
}

double OpenAndShow(const QString& fileName)
{
    return OpenAndShowTimes(fileName).drawn;
}

void HandMadeProject(const QString& fileName, const QJsonArray& fonts, const QJsonArray& glyphs, int textBytes)
{
    const QJsonObject root{
        {QStringLiteral("format"), QStringLiteral("zandrel-project")},
        {QStringLiteral("version"), 1},
        {QStringLiteral("view"), QJsonObject{{QStringLiteral("x"), 0}, {QStringLiteral("y"), 0}, {QStringLiteral("zoom"), 1}}},
        {QStringLiteral("settings"),
         QJsonObject{{QStringLiteral("family"), kFamily}, {QStringLiteral("size"), 14},
                     {QStringLiteral("color"), QStringLiteral("#ff000000")}, {QStringLiteral("kerning"), 7},
                     {QStringLiteral("colorMode"), QStringLiteral("normal")}, {QStringLiteral("sizeMode"), QStringLiteral("normal")}}},
        {QStringLiteral("continuation"),
         QJsonObject{{QStringLiteral("x"), 0}, {QStringLiteral("y"), 0}, {QStringLiteral("color"), QStringLiteral("#ff000000")},
                     {QStringLiteral("spacing"), 7}, {QStringLiteral("sizeFactor"), 1}}},
        {QStringLiteral("pending"), QJsonArray()},
        {QStringLiteral("finished"), QJsonArray{glyphs}},
        {QStringLiteral("fonts"), fonts},
    };
    QImage canvas(64, 48, QImage::Format_RGB32);
    canvas.fill(Qt::white);
    // The text travels inside the PNG, so it makes canvas.png larger without adding pixels.
    if (textBytes > 0)
        canvas.setText(QStringLiteral("Comment"), QString(textBytes, QLatin1Char('z')));
    QFile file(fileName);
    file.open(QIODevice::WriteOnly);
    ZipWriter archive(file);
    // The JSON is deflated, while the PNG is stored as it is because its data is compressed
    // already.
    archive.AddDeflated(QStringLiteral("project.json"), QJsonDocument(root).toJson(QJsonDocument::Compact));
    archive.AddStored(QStringLiteral("canvas.png"),
                      [&canvas](QIODevice& entry) { return WriteLosslessImage(canvas, entry, ImageFileFormat::Png); });
    archive.Finish();
}

QJsonArray Glyph(const QString& text, int x, int y, double angle, int font)
{
    // The order of the elements is the file's format; |font| is an index into the "fonts" array
    // written beside the glyphs.
    return QJsonArray{text, x, y, angle, font, QStringLiteral("#ff000000")};
}

QJsonArray SizesFonts()
{
    QJsonArray fonts;
    // Sizes run from 5 to 104.999 in steps of 0.001, so no two entries are equal.
    for (int i = 0; i < 100000; ++i)
        fonts.append(QJsonArray{kFamily, 5 + i * 0.001});
    return fonts;
}

QJsonArray SizesGlyphs()
{
    QJsonArray glyphs;
    // Glyph i uses font i, so this count must not exceed the one in SizesFonts. Rows hold 1500
    // glyphs and the last, row 66, is at y = 670.
    for (int i = 0; i < 100000; ++i)
        glyphs.append(Glyph(QStringLiteral("a"), 10 + i % 1500, 10 + (i / 1500) * 10, 0, i));
    return glyphs;
}

} // namespace Zandrel::Bench
