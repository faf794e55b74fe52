// SPDX-License-Identifier: GPL-3.0-or-later
// Repainting, laying glyphs in every spacing and with dynamics, rendering, removing
// strokes and the history, among thousands of glyphs.

#include "BenchProjects.h"
#include "Measuring.h"
#include "Scenarios.h"
#include "engine/core/PenSample.h"
#include "engine/document/TDynamics.h"
#include "engine/history/THistory.h"
#include "platform/graphics/Graphics.h"

#include <QPainter>
#include <QUndoStack>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

namespace Zandrel::Bench {
namespace {

// Each scenario builds its own projects, takes the median of repeated runs and prints a line.
// Where there is a yardstick, such as a full redraw or a simpler way of laying, it is measured in
// the same run, so the two times share the machine's state. Work that must not count, such as
// building a project or a first repaint, happens outside the timed functions. Scenarios that use
// up their project build it anew for each run, while the history ones carry one project from step
// to step.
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
    // Built anew, so that nothing drawn for the first screen is carried over to the one with twice
    // the pixels.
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
    // The yardstick here is the same repaint among 1000 glyphs, so the ratio tells how the time
    // grows when there are a hundred times as many.
    Report("repaint_100000_vs_1000_glyphs_14pt", large, small);
}

// One pointer move of a drag that lays a glyph: AddToArray and the repaint it causes.
void LayingScenario(const char* name, int glyphs, int points, double ratio = 1.0, double zoom = 1.0)
{
    auto project = ProjectWithGlyphs(glyphs, points);
    project->ZoomAbout(zoom, QPoint(0, 0));
    QImage screen = Screen(ratio);
    const QRect whole(QPoint(0, 0), kDrawingArea);
    // The first repaint at this zoom and ratio is left untimed; otherwise the first glyph laid
    // would also pay for drawing everything around it.
    Repaint(*project, screen, whole);
    // The point size is also the step in pixels, so larger glyphs are laid further apart.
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
    // The plain glyphs still pending go first, so that both measurements start with an empty
    // stroke.
    project->CancelArray();
    TDrawingValues values = project->GetDrawingValues();
    values.stroke.dynamics = TDynamics{{EnumPenSourcePressure, 20, 150, 30}, {EnumPenSourceTilt, 30, 100, -30}, 30, 20,
                                       6, 20, 20};
    project->SetDrawingValues(values);
    std::int64_t time = 0;
    // The pen needs a starting sample before the moves; the time must go on from here, which is
    // why the lambda below advances the same variable.
    project->StartPen(TPenSample{{100, 600}, time, 0.1, QPointF(0, 0)});
    const double varied = LayingMedian(*project, 41, 14, show, [&] {
        time += 8;
        // Pressure climbs by 0.01 per glyph and would fall back to 0 after 100: at the tenth, time
        // is 80, the pressure 0.1 and the tilt 4 across and 10 down.
        const double pressure = double(time % 800) / 800.0;
        project->MovePen(TPenSample{{100, 600}, time, pressure, QPointF(40 * pressure, 10)});
    });
    project->CancelArray();
    Report("lay_glyph_every_dynamic_among_10000_glyphs_vs_plain", varied, plain);
}

void RenderScenario()
{
    std::unique_ptr<TProject> project;
    // WriteArrays uses up the finished strokes, so each run needs a new project. The pointer is
    // null until the second function has run, which therefore must come before the timed one.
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
            // A deep copy, so that the drawing below leaves the project's own picture alone and
            // the timed part does not include copying it.
            canvas = project->GetBitmap().copy();
            glyphs.clear();
            // Flattened into one list in the order of the strokes, which keeps later glyphs on top
            // when they are drawn one by one.
            for (const Stroke& stroke : project->GetArrayList())
                glyphs.insert(glyphs.end(), stroke.begin(), stroke.end());
        });
    Report("render_10000_glyphs_14pt", fast, direct);
}

// Remove Last Finished Text: the tiles its stroke touched are put back as they were before it.
void RemoveScenario(const char* name, int glyphs)
{
    std::unique_ptr<TProject> project;
    // A new project for each run, so that each removal takes the last stroke from the same number
    // of glyphs.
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
    // An undo followed by its redo leaves the project as it was, so each round times the same step
    // and the caller can go on from there.
    for (int i = 0; i < 11; ++i) {
        undo.push_back(Milliseconds([&] { history.undo(); }));
        redo.push_back(Milliseconds([&] { history.redo(); }));
    }
    std::sort(undo.begin(), undo.end());
    std::sort(redo.begin(), redo.end());
    // With 11 rounds the middle element is number 5, counted from 0, and no averaging is needed.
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
    // The steps below depend on their order: the drag leaves a pending stroke, finishing it gives
    // RemoveLastArray something to remove, and a second drag gives CancelArray something to
    // cancel. Rendering comes last because it takes the finished glyphs with it.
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
    // Printed after the render step, when the history also holds what is needed to undo it; the
    // bound is the limit set by THistory.
    std::printf("history_after_100000_glyphs_rendered kept_mb=%.1f bound_mb=%.1f\n",
                static_cast<double>(project->GetHistoryBytes()) / 1048576.0,
                static_cast<double>(THistory::kMaxBytes) / 1048576.0);
    std::fflush(stdout);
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
    // Measured before the spacing is changed to Letters, since it is the yardstick for both
    // comparisons below.
    const double kerning =
        LayingMedian(*project, 41, 14, [&] { Repaint(*project, screen, project->TakeChangedArea()); });
    project->CancelArray();
    // Returns the median time of one pointer move with the given smoothing and, if |perGlyph| is
    // not null, stores the time per glyph laid there.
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
                // A move may lay no glyph or several, so the number is found from the stroke's
                // length before and after.
                const std::size_t before = project->GetArray().size();
                project->ExtendPath(at());
                Repaint(*project, screen, project->TakeChangedArea());
                laid += project->GetArray().size() - before;
                ++count;
            },
            [&] {
                x += 40.0;
                // The wave ends past x = 1500. The path is then closed, its glyphs are dropped and
                // a new one starts at 100; adding 40 again puts the next timed move at 140, as far
                // from the start as any other move.
                if (x > 1500.0) {
                    project->EndPath(at());
                    project->CancelArray();
                    project->TakeChangedArea();
                    x = 100.0;
                    project->StartPath(at());
                    x += 40.0;
                }
            });
        // Ends the path still open after the last run, so that the next call starts without a
        // pending stroke or a changed area.
        project->EndPath(at());
        project->CancelArray();
        project->TakeChangedArea();
        if (perGlyph)
            *perGlyph = move * count / double(std::max<std::size_t>(laid, 1));
        return move;
    };
    double perGlyph = 0.0;
    const double move = moves(0, &perGlyph);
    // Run after the unsmoothed moves and over the same wave, so the difference is what smoothing
    // adds; noise can make it negative when that is small.
    const double smoothed = moves(100, nullptr);
    Report("letters_lay_glyph_among_10000_glyphs_vs_kerning_glyph", perGlyph, kerning);
    Report("letters_pointer_move_40_px_among_10000_glyphs_vs_kerning_glyph", move, kerning);
    std::printf("letters_smoothing_100_per_pointer_move median_ms=%.3f yardstick_ms=%.3f added_ms=%.3f\n", smoothed,
                move, smoothed - move);
    std::fflush(stdout);
}

} // namespace

void DrawingScenarios()
{
    RepaintScenarios();
    LayingScenario("lay_glyph_1000_glyphs_14pt", 1000, 14);
    LayingScenario("lay_glyph_10000_glyphs_14pt", 10000, 14);
    LayingScenario("lay_glyph_10000_glyphs_98pt", 10000, 98);
    LayingScenario("lay_glyph_10000_glyphs_14pt_at_2x", 10000, 14, 2.0);
    // The ratio comes before the zoom, so the zoomed runs must pass 1.0 for it.
    LayingScenario("lay_glyph_10000_glyphs_14pt_zoomed_67_percent", 10000, 14, 1.0, 0.67);
    LayingScenario("lay_glyph_10000_glyphs_14pt_zoomed_400_percent", 10000, 14, 1.0, 4.0);
    LettersScenarios();
    DynamicsScenario();
    RenderScenario();
    RemoveScenario("remove_last_10000_glyphs_14pt", 10000);
    RemoveScenario("remove_last_100000_glyphs_14pt", 100000);
    HistoryScenarios();
}

} // namespace Zandrel::Bench
