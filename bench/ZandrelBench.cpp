// SPDX-License-Identifier: GPL-3.0-or-later
// Speed and memory of the drawing engine and of image files, each measured
// against a yardstick in the same run. One line per scenario:
//   SCENARIO median_ms=X yardstick_ms=Y ratio=Z     (ratio = median / yardstick)
//   SCENARIO peak_mb=X image_mb=Y ratio=Z           (memory above the baseline)
//   SCENARIO FAILED reason                          (the work or its yardstick did not run)
// A run with a failed line exits with status 1.

#include "engine/files/TProjectFile.h"
#include "engine/files/TThumbnail.h"
#include "engine/files/TVectorExport.h"
#include "engine/project/TProject.h"
#include "platform/graphics/Graphics.h"
#include "platform/io/Bitmap.h"
#include "platform/io/ZipReader.h"
#include "platform/io/ZipWriter.h"
#include "tools/FormText.h"
#include "tools/ToolWindows.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QImageReader>
#include <QImageWriter>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QProcess>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUndoStack>
#include <QPlainTextEdit>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <optional>
#include <memory>
#include <string>
#include <vector>

namespace Zandrel {
namespace {

const QSize kDrawingArea(1600, 1200);
constexpr int kHugeSide = 10000;
// The family every line draws in, named: the first family installed differs between
// machines, and drawing times differ between families by up to three times.
const QString kFamily = QStringLiteral("DejaVu Sans");

double Milliseconds(const std::function<void()>& work)
{
    QElapsedTimer clock;
    clock.start();
    work();
    return static_cast<double>(clock.nsecsElapsed()) / 1e6;
}

double MedianOf(std::vector<double> times)
{
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// The median of the runs; the preparation before each run is not timed.
double Median(int runs, const std::function<void()>& work, const std::function<void()>& prepare = {})
{
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        if (prepare)
            prepare();
        times.push_back(Milliseconds(work));
    }
    return MedianOf(std::move(times));
}

// The median of the runs of work that may fail, or the first reason it failed for.
Result<double> MedianOfFallible(int runs, const std::function<Status()>& work)
{
    Status failed;
    const double median = Median(runs, [&] {
        if (Status done = work(); !done && failed)
            failed = done;
    });
    if (!failed)
        return failed.GetError();
    return median;
}

void Report(const char* scenario, double median, double yardstick)
{
    std::printf("%s median_ms=%.3f yardstick_ms=%.3f ratio=%.4f\n", scenario, median, yardstick, median / yardstick);
    std::fflush(stdout);
}

// Lines that could not be measured; the run fails when there is any.
int failedLines = 0;

void Fail(const char* scenario, const QString& reason)
{
    std::printf("%s FAILED %s\n", scenario, qPrintable(reason));
    std::fflush(stdout);
    ++failedLines;
}

// A line whose work or yardstick failed shows why instead of a ratio.
void Report(const char* scenario, const Result<double>& median, const Result<double>& yardstick)
{
    if (!median)
        Fail(scenario, median.ErrorMessage());
    else if (!yardstick)
        Fail(scenario, QStringLiteral("yardstick: ") + yardstick.ErrorMessage());
    else
        Report(scenario, median.Value(), yardstick.Value());
}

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

// A repaint, then what the drawing area draws while nothing else waits, until
// every tile of the glyph layers is drawn.
void RepaintUntilDrawn(TProject& project, QImage& screen, const QRect& area)
{
    Repaint(project, screen, area);
    while (project.IsRefining()) {
        project.RefineSome();
        Repaint(project, screen, project.TakeChangedArea());
    }
}

// A drawing area's backing store, with as many device pixels per pixel as the ratio.
QImage Screen(double ratio = 1.0)
{
    QImage screen(kDrawingArea * ratio, QImage::Format_ARGB32_Premultiplied);
    screen.setDevicePixelRatio(ratio);
    return screen;
}

// A blank project of the size that lays its glyphs in the benchmarks' family.
std::unique_ptr<TProject> BlankProject(int width, int height)
{
    auto project = TProject::CreateBlank(width, height).TakeValue();
    TDrawingValues values = project->GetDrawingValues();
    values.family = kFamily;
    project->SetDrawingValues(values);
    return project;
}

// A 1600 × 1200 project with the given number of finished glyphs at the given size, shown,
// spread over the canvas in strokes of 100.
std::unique_ptr<TProject> ProjectWithGlyphs(int glyphs, int points)
{
    auto project = BlankProject(kDrawingArea.width(), kDrawingArea.height());
    // Shown before the glyphs are laid, as the program shows a new canvas: the glyph
    // layers keep the tiles around what is shown.
    QImage screen = Screen();
    Repaint(*project, screen, QRect(QPoint(0, 0), kDrawingArea));
    TDrawingValues values = project->GetDrawingValues();
    values.size = points;
    values.kerning = DerivedKerning(values.family, points);
    project->SetDrawingValues(values);
    for (int i = 0; i < glyphs; ++i) {
        const int row = (i / 100) % 100;
        project->AddToArray(10 + (i % 100) * 15 + (i / 10000) % 7, 10 + row * 12 + (i / 10000) % 5);
        if (i % 100 == 99)
            project->FinishArray();
    }
    project->FinishArray();
    return project;
}

void RepaintScenarios()
{
    QImage screen = Screen();
    const QRect whole(QPoint(0, 0), kDrawingArea);
    auto tenThousand = ProjectWithGlyphs(10000, 14);
    const double fast = Median(21, [&] { Repaint(*tenThousand, screen, whole); });
    const double full = Median(5, [&] { FullRedraw(*tenThousand, screen); });
    Report("repaint_10000_glyphs_14pt", fast, full);
    tenThousand.reset();

    QImage doubled = Screen(2.0);
    tenThousand = ProjectWithGlyphs(10000, 14);
    const double fastDoubled = Median(21, [&] { Repaint(*tenThousand, doubled, whole); });
    const double fullDoubled = Median(5, [&] { FullRedraw(*tenThousand, doubled); });
    Report("repaint_10000_glyphs_14pt_at_2x", fastDoubled, fullDoubled);
    tenThousand.reset();

    auto thousand = ProjectWithGlyphs(1000, 14);
    const double small = Median(21, [&] { Repaint(*thousand, screen, whole); });
    thousand.reset();
    auto hundredThousand = ProjectWithGlyphs(100000, 14);
    const double large = Median(21, [&] { Repaint(*hundredThousand, screen, whole); });
    Report("repaint_100000_vs_1000_glyphs_14pt", large, small);
}

// A 10000 × 10000 canvas with 10,000 glyphs spread over all of it, seen whole at
// 10 %; then a full-screen repaint at zooms from 1 % to 3200 % against the one at 100 %.
void ZoomScenarios()
{
    auto project = BlankProject(kHugeSide, kHugeSide);
    for (int i = 0; i < 10000; ++i) {
        project->AddToArray(50 + (i % 100) * 99, 50 + (i / 100) * 99);
        if (i % 100 == 99)
            project->FinishArray();
    }
    QImage screen = Screen();
    const QRect whole(QPoint(0, 0), kDrawingArea);
    auto repaintAt = [&](double zoom) {
        project->ZoomAbout(zoom, QPoint(800, 600));
        RepaintUntilDrawn(*project, screen, whole);
        return Median(21, [&] { Repaint(*project, screen, whole); });
    };
    const double atHundred = repaintAt(1.0);
    project->Fit(kDrawingArea);
    const double tenth = repaintAt(0.1);
    const double fullTenth = Median(3, [&] { FullRedraw(*project, screen); });
    project->ZoomAbout(1.0, QPoint(800, 600));
    RepaintUntilDrawn(*project, screen, whole);
    double untilDrawnTenth = 0;
    const double firstTenth = Milliseconds([&] {
        project->ZoomAbout(0.1, QPoint(800, 600));
        Repaint(*project, screen, whole);
    });
    untilDrawnTenth = firstTenth + Milliseconds([&] { RepaintUntilDrawn(*project, screen, QRect()); });
    Report("repaint_10000_glyphs_10000x10000_at_10_percent_vs_100", tenth, atHundred);
    Report("first_repaint_after_zooming_to_10_percent_vs_full_redraw", firstTenth, fullTenth);
    Report("until_drawn_after_zooming_to_10_percent_vs_full_redraw", untilDrawnTenth, fullTenth);
    for (const double zoom : {0.01, 0.25, 0.67, 1.5, 4.0, 32.0}) {
        const std::string name = "repaint_at_" + std::to_string(int(zoom * 100)) + "_percent_vs_100";
        Report(name.c_str(), repaintAt(zoom), atHundred);
    }
}

// The median of laying one glyph with AddToArray and |show|ing it, the pointer
// moving |step| pixels along a line and starting again at its start; the pending
// stroke is cancelled every 40 glyphs. |before| also runs before each glyph.
double LayingMedian(TProject& project, int runs, int step, const std::function<void()>& show,
                    const std::function<void()>& before = {})
{
    int x = 100;
    return Median(
        runs, [&] {
            project.AddToArray(x, 600);
            show();
        },
        [&] {
            x = x < 1500 ? x + step : 100;
            if (project.GetArray().size() >= 40)
                project.CancelArray();
            if (before)
                before();
            project.TakeChangedArea();
        });
}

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

ZoomedOut ZoomOut(TProject& project, QImage& screen, double from, double to, QPoint layAt)
{
    const QRect whole(QPoint(0, 0), kDrawingArea);
    const QPoint middle(800, 600);
    project.ZoomAbout(from, middle);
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

// Zooming out past a halving with 100,000 glyphs in view (100 % to 50 %, 50 % to
// 25 %), five times each, against a full redraw there; the glyph laid while the
// refining runs against one laid when nothing else runs.
void ZoomOutScenarios()
{
    auto project = ProjectWithGlyphs(100000, 14);
    QImage screen = Screen();
    for (const auto& [from, to] : {std::pair{1.0, 0.5}, std::pair{0.5, 0.25}}) {
        std::vector<double> firsts;
        std::vector<double> slices;
        std::vector<double> untilRefined;
        std::vector<double> laid;
        for (int run = 0; run < 5; ++run) {
            const ZoomedOut zoomed = ZoomOut(*project, screen, from, to, QPoint(100 + 20 * run, 1150));
            firsts.push_back(zoomed.first);
            slices.push_back(zoomed.longest);
            untilRefined.push_back(zoomed.total);
            if (zoomed.laid)
                laid.push_back(*zoomed.laid);
        }
        project->CancelArray();
        const double idle = LayingMedian(*project, 21, 20, [&] { Repaint(*project, screen, project->TakeChangedArea()); });
        project->CancelArray();
        const double full = Median(3, [&] { FullRedraw(*project, screen); });
        const std::string zoom = "zooming_out_from_" + std::to_string(int(from * 100)) + "_to_" +
                                 std::to_string(int(to * 100)) + "_percent_100000_glyphs";
        Report(("first_repaint_" + zoom + "_vs_full_redraw").c_str(), MedianOf(firsts), full);
        Report(("longest_refining_slice_" + zoom + "_vs_full_redraw").c_str(), MedianOf(slices), full);
        Report(("until_refined_" + zoom + "_vs_full_redraw").c_str(), MedianOf(untilRefined), full);
        if (!laid.empty())
            Report(("lay_glyph_while_refining_" + zoom + "_vs_idle").c_str(), MedianOf(laid), idle);
    }
}

// One pointer move of a drag that lays a glyph: AddToArray and the repaint it causes.
void LayingScenario(const char* name, int glyphs, int points, double ratio = 1.0, double zoom = 1.0)
{
    auto project = ProjectWithGlyphs(glyphs, points);
    project->ZoomAbout(zoom, QPoint(0, 0));
    QImage screen = Screen(ratio);
    const QRect whole(QPoint(0, 0), kDrawingArea);
    Repaint(*project, screen, whole);
    const double fast =
        LayingMedian(*project, 41, points, [&] { Repaint(*project, screen, project->TakeChangedArea()); });
    const double full = LayingMedian(*project, 5, points, [&] { FullRedraw(*project, screen); });
    Report(name, fast, full);
}

// Laying a glyph among 10,000 with every dynamic and every variation on, a pen
// pressing ever harder and tilting, against the same without any, in one run.
void DynamicsScenario()
{
    auto project = ProjectWithGlyphs(10000, 14);
    QImage screen = Screen();
    Repaint(*project, screen, QRect(QPoint(0, 0), kDrawingArea));
    const auto show = [&] { Repaint(*project, screen, project->TakeChangedArea()); };
    const double plain = LayingMedian(*project, 41, 14, show);
    project->CancelArray();
    TDrawingValues values = project->GetDrawingValues();
    values.stroke.dynamics = TDynamics{{EnumPenSourcePressure, 20, 150, 30}, {EnumPenSourceTilt, 30, 100, -30}, 30, 20,
                                       6, 20, 20};
    project->SetDrawingValues(values);
    std::int64_t time = 0;
    project->StartPen(TPenSample{{100, 600}, time, 0.1, QPointF(0, 0)});
    const double varied = LayingMedian(*project, 41, 14, show, [&] {
        time += 8;
        const double pressure = double(time % 800) / 800.0;
        project->MovePen(TPenSample{{100, 600}, time, pressure, QPointF(40 * pressure, 10)});
    });
    project->CancelArray();
    Report("lay_glyph_every_dynamic_among_10000_glyphs_vs_plain", varied, plain);
}

void RenderScenario()
{
    std::unique_ptr<TProject> project;
    const double fast = Median(5, [&] { project->WriteArrays(); }, [&] { project = ProjectWithGlyphs(10000, 14); });
    QImage canvas;
    std::vector<TSymbol> glyphs;
    const double direct = Median(
        5,
        [&] {
            QPainter painter(&canvas);
            Graphics graphics(painter);
            graphics.SetTextRenderingAntiAlias();
            for (TSymbol& glyph : glyphs)
                glyph.Draw(graphics, 0, 0);
        },
        [&] {
            project = ProjectWithGlyphs(10000, 14);
            canvas = project->GetBitmap().copy();
            glyphs.clear();
            for (const Stroke& stroke : project->GetArrayList())
                glyphs.insert(glyphs.end(), stroke.begin(), stroke.end());
        });
    Report("render_10000_glyphs_14pt", fast, direct);
}

// Remove Last Finished Text: the tiles its stroke touched are put back as they were before it.
void RemoveScenario(const char* name, int glyphs)
{
    std::unique_ptr<TProject> project;
    const double remove = Median(5, [&] { project->RemoveLastArray(); }, [&] { project = ProjectWithGlyphs(glyphs, 14); });
    std::printf("%s median_ms=%.3f\n", name, remove);
    std::fflush(stdout);
}

// Undo and redo, one after the other, of the step the history holds last.
void UndoRedoScenario(const char* step, TProject& project)
{
    QUndoStack& history = *project.GetHistory();
    std::vector<double> undo;
    std::vector<double> redo;
    for (int i = 0; i < 11; ++i) {
        undo.push_back(Milliseconds([&] { history.undo(); }));
        redo.push_back(Milliseconds([&] { history.redo(); }));
    }
    std::sort(undo.begin(), undo.end());
    std::sort(redo.begin(), redo.end());
    std::printf("undo_%s_among_100000_glyphs median_ms=%.3f\n", step, undo[undo.size() / 2]);
    std::printf("redo_%s_among_100000_glyphs median_ms=%.3f\n", step, redo[redo.size() / 2]);
    std::fflush(stdout);
}

// Each kind of step on top of 100,000 finished glyphs; a drag lays 100 of them.
void HistoryScenarios()
{
    auto project = ProjectWithGlyphs(100000, 14);
    auto drag = [&project] {
        for (int i = 0; i < 100; ++i)
            project->AddToArray(20 + 15 * i, 600 + i % 5);
        project->EndDrag();
    };
    drag();
    UndoRedoScenario("draw", *project);
    project->FinishArray();
    UndoRedoScenario("finish", *project);
    project->RemoveLastArray();
    UndoRedoScenario("remove_last", *project);
    drag();
    project->CancelArray();
    UndoRedoScenario("cancel", *project);
    project->WriteArrays();
    UndoRedoScenario("render", *project);
    std::printf("history_after_100000_glyphs_rendered kept_mb=%.1f bound_mb=%.1f\n",
                static_cast<double>(project->GetHistoryBytes()) / 1048576.0,
                static_cast<double>(THistory::kMaxBytes) / 1048576.0);
    std::fflush(stdout);
}

// Prose in one line, without a line break: the "Text" window's hardest case.
QString OneLine(int characters)
{
    const QString words = QStringLiteral("Zandrel paints with text, letter by letter. ");
    QString text;
    text.reserve(characters);
    while (text.size() < characters)
        text += words;
    text.truncate(characters);
    return text;
}

QPlainTextEdit* TextBox(const ProjectWindows& windows)
{
    return windows.Text()->findChild<QPlainTextEdit*>(QStringLiteral("richTextBox1"));
}

// The Letters spacing among 10,000 glyphs, kept on screen as the program does: a
// pointer move of 40 px along a gentle wave, which lays several glyphs, against
// laying one glyph in the Kerning spacing; the time per glyph laid; and what
// smoothing adds to a move.
void LettersScenarios()
{
    auto project = ProjectWithGlyphs(10000, 14);
    project->GetText().SetText(QStringLiteral("AVATAR Typography with kerning WAVY "));
    QImage screen = Screen();
    Repaint(*project, screen, QRect(QPoint(0, 0), kDrawingArea));
    const double kerning =
        LayingMedian(*project, 41, 14, [&] { Repaint(*project, screen, project->TakeChangedArea()); });
    project->CancelArray();
    auto moves = [&](std::int32_t smoothing, double* perGlyph) {
        TDrawingValues values = project->GetDrawingValues();
        values.stroke = TStrokeStyle{EnumSpacingModeLetters, 0, smoothing, true};
        project->SetDrawingValues(values);
        double x = 100.0;
        const auto at = [&x] { return QPointF(x, 600.0 + 30.0 * std::sin(x / 80.0)); };
        project->StartPath(at());
        std::size_t laid = 0;
        int count = 0;
        const double move = Median(
            41, [&] {
                const std::size_t before = project->GetArray().size();
                project->ExtendPath(at());
                Repaint(*project, screen, project->TakeChangedArea());
                laid += project->GetArray().size() - before;
                ++count;
            },
            [&] {
                x += 40.0;
                if (x > 1500.0) {
                    project->EndPath(at());
                    project->CancelArray();
                    project->TakeChangedArea();
                    x = 100.0;
                    project->StartPath(at());
                    x += 40.0;
                }
            });
        project->EndPath(at());
        project->CancelArray();
        project->TakeChangedArea();
        if (perGlyph)
            *perGlyph = move * count / double(std::max<std::size_t>(laid, 1));
        return move;
    };
    double perGlyph = 0.0;
    const double move = moves(0, &perGlyph);
    const double smoothed = moves(100, nullptr);
    Report("letters_lay_glyph_among_10000_glyphs_vs_kerning_glyph", perGlyph, kerning);
    Report("letters_pointer_move_40_px_among_10000_glyphs_vs_kerning_glyph", move, kerning);
    std::printf("letters_smoothing_100_per_pointer_move median_ms=%.3f yardstick_ms=%.3f added_ms=%.3f\n", smoothed,
                move, smoothed - move);
    std::fflush(stdout);
}

// Laying a glyph with a 1,000,000-character text against a 10-character one (both
// in the box, which is filled again whenever it runs out); then
// what the box costs once laying pauses and when a text that long is pasted into it.
void LongTextScenarios()
{
    auto layingWith = [](const QString& text, double* removal) {
        auto project = ProjectWithGlyphs(0, 14);
        const ProjectWindows windows(*project);
        QImage screen = Screen();
        const double laying = LayingMedian(
            *project, 41, 14, [&] { Repaint(*project, screen, project->TakeChangedArea()); },
            [&] {
                if (project->GetText().GetCharacterCount() == 0)
                    TextBox(windows)->setPlainText(text);
            });
        if (removal)
            *removal = Milliseconds([&] {
                project->GetText().DropTaken();
                project->GetText().GetText();
            });
        return laying;
    };
    double removal = 0.0;
    const double longText = layingWith(OneLine(1'000'000), &removal);
    const double shortText = layingWith(OneLine(10), nullptr);
    Report("lay_glyph_1000000_vs_10_character_line", longText, shortText);
    std::printf("remove_taken_characters_1000000_character_line median_ms=%.3f\n", removal);

    auto project = ProjectWithGlyphs(0, 14);
    const ProjectWindows windows(*project);
    QPlainTextEdit* box = TextBox(windows);
    const QString text = OneLine(1'000'000);
    const double paste = Median(
        3, [&] {
            box->paste();
            QApplication::processEvents();
        },
        [&] {
            box->clear();
            QApplication::clipboard()->setText(text);
        });
    const double set = Median(
        3, [&] {
            box->setPlainText(text);
            QApplication::processEvents();
        },
        [&] { box->clear(); });
    Report("paste_1000000_character_line_vs_set_plain_text", paste, set);
}

// A 10000 × 10000 picture with smooth gradients and some fine detail, like a photograph.
QImage HugePicture()
{
    QImage picture(kHugeSide, kHugeSide, QImage::Format_RGB32);
    for (int y = 0; y < kHugeSide; ++y) {
        auto* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < kHugeSide; ++x)
            line[x] = qRgb((x / 40) & 0xFF, (y / 40) & 0xFF, ((x ^ y) * 7) & 0xFF);
    }
    return picture;
}

// The median time of a program's runs, or why it did not run.
Result<double> ExternalTool(const QString& program, const QStringList& arguments)
{
    if (QStandardPaths::findExecutable(program).isEmpty())
        return Error{QStringLiteral("%1 is not installed (./scripts/install-deps.sh bench installs it)").arg(program)};
    return MedianOfFallible(3, [&]() -> Status {
        QProcess process;
        process.start(program, arguments);
        if (!process.waitForFinished(-1))
            return Error{QStringLiteral("%1 did not run: %2").arg(program, process.errorString())};
        if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
            return Error{QStringLiteral("%1 failed: %2")
                             .arg(program, QString::fromLocal8Bit(process.readAllStandardError()).trimmed())};
        return {};
    });
}

// Opening the file as a canvas, its pixels dropped.
Status Loaded(const QString& fileName)
{
    Result<QImage> loaded = LoadBitmap(fileName);
    return loaded ? Status() : loaded.GetError();
}

void FileScenarios(const QString& folder)
{
    QImage picture = HugePicture();
    const QString ppm = folder + QStringLiteral("/picture.ppm");
    const QString saved = folder + QStringLiteral("/picture.jpg");
    picture.save(ppm, "ppm");

    auto project = std::make_unique<TProject>(picture);
    picture = QImage();
    const Result<double> save = MedianOfFallible(3, [&] { return project->Save(saved); });
    project.reset();
    const Result<double> cjpeg = ExternalTool(
        QStringLiteral("cjpeg"), {"-quality", "75", "-outfile", folder + QStringLiteral("/cjpeg.jpg"), ppm});
    Report("save_10000x10000", save, cjpeg);

    const Result<double> open = MedianOfFallible(3, [&] { return Loaded(saved); });
    const Result<double> djpeg = ExternalTool(QStringLiteral("djpeg"), {"-outfile", "/dev/null", saved});
    Report("open_10000x10000", open, djpeg);
    QFile::remove(ppm);

    const QString png = folder + QStringLiteral("/picture.png");
    {
        QImageWriter writer(png, "png");
        writer.setCompression(1);
        writer.write(HugePicture());
    }
    const Result<double> openPng = MedianOfFallible(3, [&] { return Loaded(png); });
    const Result<double> readPng = MedianOfFallible(3, [&]() -> Status {
        QImageReader reader(png);
        reader.setAllocationLimit(0);
        QImage image;
        if (!reader.read(&image))
            return Error{QStringLiteral("Qt could not read the PNG: ") + reader.errorString()};
        return {};
    });
    Report("open_10000x10000_png_vs_qimagereader", openPng, readPng);
    QFile::remove(png);

    // Save As PNG, written atomically and unbuffered, against Qt's writer into a plain file, both at the default compression.
    project = std::make_unique<TProject>(HugePicture());
    const Result<double> exportPng = MedianOfFallible(3, [&] { return project->Save(png, ImageFileFormat::Png); });
    const QImage& canvas = project->GetBitmap();
    const Result<double> writePng = MedianOfFallible(3, [&]() -> Status {
        QImageWriter writer(folder + QStringLiteral("/writer.png"), "png");
        if (!writer.write(canvas))
            return Error{QStringLiteral("Qt could not write the PNG: ") + writer.errorString()};
        return {};
    });
    Report("save_10000x10000_png_vs_qimagewriter", exportPng, writePng);
    if (exportPng && writePng) {
        const qint64 pngBytes = QFileInfo(png).size();
        const qint64 writerBytes = QFileInfo(folder + QStringLiteral("/writer.png")).size();
        std::printf("save_10000x10000_png_file_size_vs_qimagewriter bytes=%lld yardstick_bytes=%lld ratio=%.4f\n",
                    pngBytes, writerBytes, double(pngBytes) / double(writerBytes));
        std::fflush(stdout);
    } else {
        Fail("save_10000x10000_png_file_size_vs_qimagewriter", QStringLiteral("a PNG was not written"));
    }
    project.reset();
    QFile::remove(png);
    QFile::remove(folder + QStringLiteral("/writer.png"));

    const Result<double> blank = MedianOfFallible(3, []() -> Status {
        Result<QImage> created = CreateBlankBitmap(kHugeSide, kHugeSide);
        return created ? Status() : created.GetError();
    });
    const double plain = Median(3, [] {
        QImage image(kHugeSide, kHugeSide, QImage::Format_RGB32);
        image.fill(Qt::white);
    });
    Report("new_canvas_10000x10000_vs_qimage_fill", blank, plain);
}

long StatusKilobytes(const char* field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(qstrlen(field)).trimmed().split(' ').front().toLong();
    return 0;
}

// Peak resident memory of the work above what was resident before it.
void MemoryScenario(const char* name, const std::function<void()>& work)
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
    clear.close();
    const long baseline = StatusKilobytes("VmRSS:");
    work();
    const double peak = (StatusKilobytes("VmHWM:") - baseline) / 1024.0;
    const double image = double(kHugeSide) * kHugeSide * 4 / (1024.0 * 1024.0);
    std::printf("%s peak_mb=%.1f image_mb=%.1f ratio=%.4f\n", name, peak, image, peak / image);
    std::fflush(stdout);
}

void MemoryScenarios(const QString& folder)
{
    const QString saved = folder + QStringLiteral("/picture.jpg");
    MemoryScenario("memory_open_10000x10000", [&] {
        Result<QImage> loaded = LoadBitmap(saved);
        if (!loaded)
            std::fprintf(stderr, "opening failed\n");
    });
    MemoryScenario("memory_save_10000x10000", [&] {
        TProject project(LoadBitmap(saved).TakeValue());
        if (!project.Save(folder + QStringLiteral("/again.jpg")))
            std::fprintf(stderr, "saving failed\n");
    });
}


qint64 FileBytes(const QString& fileName)
{
    return QFileInfo(fileName).size();
}

// Opens the project and paints a 1600 × 1200 view of it, as the program shows a project
// it opened, until every tile of its glyph layers is drawn.
double OpenAndShow(const QString& fileName)
{
    // Closed and freed once the clock has stopped: the user waits for the picture, not for that.
    std::unique_ptr<TProject> shown;
    const double time = Milliseconds([&] {
        Result<TProjectFile::Opened> opened = TProjectFile::Open(fileName);
        if (!opened) {
            std::fprintf(stderr, "%s\n", qPrintable(opened.ErrorMessage()));
            return;
        }
        shown = std::move(opened.Value().project);
        QImage screen = Screen();
        RepaintUntilDrawn(*shown, screen, QRect(QPoint(0, 0), kDrawingArea));
    });
    return time;
}

// Vector export and project files of 10,000 and 100,000 glyphs: the time against a
// full redraw of the same glyphs, and the bytes per glyph of the larger file against the smaller.
void ProjectScenarios(const QString& folder)
{
    struct Sizes {
        qint64 svg;
        qint64 pdf;
        qint64 project;
    };
    std::map<int, Sizes> sizes;
    for (const int glyphs : {10000, 100000}) {
        auto project = ProjectWithGlyphs(glyphs, 14);
        QImage screen = Screen();
        const double redraw = Median(3, [&] { FullRedraw(*project, screen); });
        const QString svg = folder + QStringLiteral("/export.svg");
        const QString pdf = folder + QStringLiteral("/export.pdf");
        const QString kept = folder + QStringLiteral("/kept.zandrel");
        const std::string count = std::to_string(glyphs);
        const double svgTime = Median(3, [&] {
            TVectorExport::Save(*project, svg, TVectorExport::Format::Svg, TVectorExport::Glyphs::Outlines);
        });
        Report(("export_svg_" + count + "_glyphs_vs_full_redraw").c_str(), svgTime, redraw);
        const double pdfTime = Median(3, [&] {
            TVectorExport::Save(*project, pdf, TVectorExport::Format::Pdf, TVectorExport::Glyphs::Outlines);
        });
        Report(("export_pdf_" + count + "_glyphs_vs_full_redraw").c_str(), pdfTime, redraw);
        const double saveTime = Median(3, [&] { TProjectFile::Save(*project, kept); });
        Report(("save_project_" + count + "_glyphs_vs_full_redraw").c_str(), saveTime, redraw);
        const double openTime = Median(3, [&] { TProjectFile::Open(kept); });
        Report(("open_project_" + count + "_glyphs_vs_full_redraw").c_str(), openTime, redraw);
        const double shownTime = Median(3, [&] { OpenAndShow(kept); });
        Report(("open_project_" + count + "_glyphs_until_drawn_vs_full_redraw").c_str(), shownTime, redraw);
        sizes[glyphs] = Sizes{FileBytes(svg), FileBytes(pdf), FileBytes(kept)};
    }
    {
        // An autosave takes its snapshot on the GUI thread and writes it on another:
        // the snapshot is all the pause drawing sees.
        auto project = BlankProject(10000, 10000);
        for (int i = 0; i < 100000; ++i) {
            project->AddToArray(10 + (i % 100) * 15, 10 + ((i / 100) % 100) * 12);
            if (i % 100 == 99)
                project->FinishArray();
        }
        const QString kept = folder + QStringLiteral("/autosave.zandrel");
        const double pause = Median(21, [&] { TProjectFile::Take(*project); });
        const TProjectFile::Snapshot snapshot = TProjectFile::Take(*project);
        const double write = Median(3, [&] { TProjectFile::Write(snapshot, kept); });
        Report("autosave_gui_pause_10000x10000_100000_glyphs_vs_its_write", pause, write);
        // A file manager's thumbnail comes from the small picture the file keeps; drawing
        // that picture is part of every write.
        const double thumbnail = Median(5, [&] { TProjectFile::Thumbnail(kept, 256); });
        const double open = Median(3, [&] { TProjectFile::Open(kept); });
        Report("thumbnail_256_of_10000x10000_100000_glyphs_vs_open", thumbnail, open);
        const double drawn = Median(3, [&] {
            TThumbnail::Draw(snapshot.canvas, snapshot.pending, snapshot.finished, TThumbnail::kKeptSide);
        });
        Report("thumbnail_drawn_in_write_10000x10000_100000_glyphs_vs_the_write", drawn, write);
    }
    auto perGlyph = [&sizes](const char* name, qint64 Sizes::*file) {
        const double large = double(sizes[100000].*file) / 100000.0;
        const double small = double(sizes[10000].*file) / 10000.0;
        std::printf("%s bytes_per_glyph=%.1f yardstick_bytes_per_glyph=%.1f ratio=%.4f\n", name, large, small,
                    large / small);
    };
    perGlyph("export_svg_size_100000_vs_10000_glyphs", &Sizes::svg);
    perGlyph("export_pdf_size_100000_vs_10000_glyphs", &Sizes::pdf);
    perGlyph("project_size_100000_vs_10000_glyphs", &Sizes::project);
    std::fflush(stdout);
}

// A project file made by hand, within the limits the format promises: a 64 × 48
// canvas (with a text chunk of the given size), the fonts and one finished stroke.
void HandMadeProject(const QString& fileName, const QJsonArray& fonts, const QJsonArray& glyphs, int textBytes = 0)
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
    if (textBytes > 0)
        canvas.setText(QStringLiteral("Comment"), QString(textBytes, QLatin1Char('z')));
    QFile file(fileName);
    file.open(QIODevice::WriteOnly);
    ZipWriter archive(file);
    archive.AddDeflated(QStringLiteral("project.json"), QJsonDocument(root).toJson(QJsonDocument::Compact));
    archive.AddStored(QStringLiteral("canvas.png"),
                      [&canvas](QIODevice& entry) { return WriteLosslessImage(canvas, entry, ImageFileFormat::Png); });
    archive.Finish();
}

QJsonArray Glyph(const QString& text, int x, int y, double angle, int font)
{
    return QJsonArray{text, x, y, angle, font, QStringLiteral("#ff000000")};
}


// Opens and shows the project in this process, which does nothing else, and
// prints the peak memory above what the process held before, and the time.
int MeasureOpen(const QString& fileName)
{
    const long baseline = StatusKilobytes("VmRSS:");
    const double ms = OpenAndShow(fileName);
    std::printf("%.1f %.0f\n", (StatusKilobytes("VmHWM:") - baseline) / 1024.0, ms);
    return 0;
}

// Peak memory above the baseline against a bound, and the time, of opening and
// showing a project, in a process of its own: memory that preparing the file took
// and gave back would otherwise hide what opening takes.
void OpenWithinBound(const char* name, const QString& fileName, double boundMb)
{
    QProcess process;
    process.start(QCoreApplication::applicationFilePath(), {QStringLiteral("measure-open"), fileName});
    process.waitForFinished(-1);
    const QList<QByteArray> figures = process.readAllStandardOutput().trimmed().split(' ');
    const double peak = figures.value(0).toDouble();
    std::printf("%s peak_mb=%.1f bound_mb=%.1f ratio=%.4f open_and_show_ms=%s\n", name, peak, boundMb, peak / boundMb,
                figures.value(1).constData());
    std::fflush(stdout);
}

// 100,000 glyphs, each in a font size of its own.
QJsonArray SizesFonts()
{
    QJsonArray fonts;
    for (int i = 0; i < 100000; ++i)
        fonts.append(QJsonArray{kFamily, 5 + i * 0.001});
    return fonts;
}

QJsonArray SizesGlyphs()
{
    QJsonArray glyphs;
    for (int i = 0; i < 100000; ++i)
        glyphs.append(Glyph(QStringLiteral("a"), 10 + i % 1500, 10 + (i / 1500) * 10, 0, i));
    return glyphs;
}

// Files that are within the format's limits but were made to take memory or time:
// glyphs far apart or huge, many missing or sized fonts, a million glyphs, a long
// PNG text chunk. Each is opened and shown; the yardstick of the times is Qt's JSON
// parser reading the file's JSON into a document, which is all the reader once did
// before it checked a value.
void HostileScenarios(const QString& folder)
{
    const QJsonArray dejaVu{QJsonArray{kFamily, 14}};
    for (const int count : {8000, 1000000}) {
        QJsonArray glyphs;
        for (int i = 0; i < count; ++i)
            glyphs.append(Glyph(QStringLiteral("a"), 1000 + (i % 1000) * 1024, 1000 + (i / 1000) * 1024, 0, 0));
        const QString file = folder + QStringLiteral("/scattered.zandrel");
        HandMadeProject(file, dejaVu, glyphs);
        OpenWithinBound(("open_project_" + std::to_string(count) + "_glyphs_1024_px_apart").c_str(), file, 512);
    }
    {
        QJsonArray glyphs;
        for (int i = 0; i < 4; ++i)
            glyphs.append(Glyph(QString(64, QChar(0x2588)), 500, 500, 45, 0));
        const QString file = folder + QStringLiteral("/huge.zandrel");
        HandMadeProject(file, QJsonArray{QJsonArray{kFamily, 1400}}, glyphs);
        OpenWithinBound("open_project_4_glyphs_of_1400_points", file, 256);
    }
    {
        const QString file = folder + QStringLiteral("/text.zandrel");
        HandMadeProject(file, dejaVu, QJsonArray{Glyph(QStringLiteral("a"), 10, 10, 0, 0)}, 100 << 20);
        OpenWithinBound("open_project_canvas_with_100_mb_png_text", file, 256);
    }
    auto timed = [&folder](const char* name, const QJsonArray& fonts, const QJsonArray& glyphs) {
        const QString file = folder + QStringLiteral("/timed.zandrel");
        HandMadeProject(file, fonts, glyphs);
        const double open = OpenAndShow(file);
        const double parse = Milliseconds([&file] {
            QFile archive(file);
            archive.open(QIODevice::ReadOnly);
            Result<ZipReader> zip = ZipReader::Open(archive);
            QJsonDocument::fromJson(zip.Value().Read(QStringLiteral("project.json"), TProjectFile::kMaxJsonBytes).Value());
        });
        Report(name, open, parse);
    };
    {
        QJsonArray fonts;
        QJsonArray glyphs;
        for (int i = 0; i < 1000000; ++i)
            fonts.append(QJsonArray{QStringLiteral("Missing Family %1").arg(i), 14});
        glyphs.append(Glyph(QStringLiteral("a"), 10, 10, 0, 0));
        timed("open_project_1000000_missing_families_vs_json_parse", fonts, glyphs);
    }
    timed("open_project_100000_font_sizes_vs_json_parse", SizesFonts(), SizesGlyphs());
    {
        QJsonArray glyphs;
        for (int i = 0; i < 1000000; ++i)
            glyphs.append(Glyph(QString(QChar(u'a' + i % 26)), 10 + i % 1500, 10 + (i / 1500) % 1100, (i * 7) % 360, 0));
        timed("open_project_1000000_glyphs_vs_json_parse", dejaVu, glyphs);
    }
}

// The drawing that runs on every core, each line on its own, without a yardstick:
// bench/cores.sh runs them on 2 and on 8 cores of one machine and gives the ratios.
void CoresScenarios(const QString& folder)
{
    const auto line = [](const char* name, double ms) {
        std::printf("%s median_ms=%.3f\n", name, ms);
        std::fflush(stdout);
    };
    const QString kept = folder + QStringLiteral("/cores.zandrel");
    {
        auto project = ProjectWithGlyphs(100000, 14);
        if (Status saved = TProjectFile::Save(*project, kept); !saved) {
            Fail("cores", saved.ErrorMessage());
            return;
        }
    }
    const double open = Median(3, [&] { TProjectFile::Open(kept); });
    const double drawn = Median(3, [&] { OpenAndShow(kept); });
    line("open_project_100000_glyphs", open);
    line("open_project_100000_glyphs_until_drawn", drawn);
    line("layers_of_open_project_100000_glyphs", drawn - open);
    {
        auto project = ProjectWithGlyphs(100000, 14);
        QImage screen = Screen();
        std::vector<double> totals;
        std::vector<double> slices;
        std::vector<double> laid;
        for (int run = 0; run < 5; ++run) {
            const ZoomedOut zoomed = ZoomOut(*project, screen, 1.0, 0.5, QPoint(100 + 20 * run, 1150));
            totals.push_back(zoomed.total);
            slices.push_back(zoomed.longest);
            if (zoomed.laid)
                laid.push_back(*zoomed.laid);
        }
        line("until_refined_zooming_out_from_100_to_50_percent_100000_glyphs", MedianOf(totals));
        line("longest_refining_slice_zooming_out_from_100_to_50_percent_100000_glyphs", MedianOf(slices));
        if (!laid.empty())
            line("lay_glyph_while_refining_zooming_out_from_100_to_50_percent_100000_glyphs", MedianOf(laid));
    }
    const QString sizes = folder + QStringLiteral("/sizes.zandrel");
    HandMadeProject(sizes, SizesFonts(), SizesGlyphs());
    line("open_project_100000_font_sizes_until_drawn", OpenAndShow(sizes));
}

} // namespace
} // namespace Zandrel

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    int qtArgc = 1;
    QApplication application(qtArgc, argv);
    const QString only = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    if (only == QLatin1String("measure-open") && argc > 2)
        return Zandrel::MeasureOpen(QString::fromLocal8Bit(argv[2]));
    auto wanted = [&only](const char* group) { return only.isEmpty() || only == QLatin1String(group); };
    if (!QFontDatabase::hasFamily(Zandrel::kFamily)) {
        std::printf("fonts FAILED %s is not installed (Debian: fonts-dejavu-core)\n", qPrintable(Zandrel::kFamily));
        return 1;
    }
    QTemporaryDir folder;

    if (wanted("drawing")) {
        Zandrel::RepaintScenarios();
        Zandrel::LayingScenario("lay_glyph_1000_glyphs_14pt", 1000, 14);
        Zandrel::LayingScenario("lay_glyph_10000_glyphs_14pt", 10000, 14);
        Zandrel::LayingScenario("lay_glyph_10000_glyphs_98pt", 10000, 98);
        Zandrel::LayingScenario("lay_glyph_10000_glyphs_14pt_at_2x", 10000, 14, 2.0);
        Zandrel::LayingScenario("lay_glyph_10000_glyphs_14pt_zoomed_67_percent", 10000, 14, 1.0, 0.67);
        Zandrel::LayingScenario("lay_glyph_10000_glyphs_14pt_zoomed_400_percent", 10000, 14, 1.0, 4.0);
        Zandrel::LettersScenarios();
        Zandrel::DynamicsScenario();
        Zandrel::RenderScenario();
        Zandrel::RemoveScenario("remove_last_10000_glyphs_14pt", 10000);
        Zandrel::RemoveScenario("remove_last_100000_glyphs_14pt", 100000);
        Zandrel::HistoryScenarios();
    }
    if (wanted("text"))
        Zandrel::LongTextScenarios();
    if (wanted("projects"))
        Zandrel::ProjectScenarios(folder.path());
    if (wanted("hostile"))
        Zandrel::HostileScenarios(folder.path());
    if (only == QLatin1String("cores"))
        Zandrel::CoresScenarios(folder.path());
    if (wanted("files")) {
        Zandrel::FileScenarios(folder.path());
        Zandrel::MemoryScenarios(folder.path());
    }
    // Last: its 10000 × 10000 canvas and halved copies leave the kernel fewer huge
    // pages at hand, which would slow the file lines that follow (JPEG opening 1.7 × instead of 1.0 ×).
    if (wanted("zoom")) {
        Zandrel::ZoomOutScenarios();
        Zandrel::ZoomScenarios();
    }
    return Zandrel::failedLines > 0 ? 1 : 0;
}
