// SPDX-License-Identifier: GPL-3.0-or-later
// Repainting a huge canvas at every zoom, and zooming out past a halving.

#include "BenchProjects.h"
#include "Measuring.h"
#include "Scenarios.h"

#include <QRect>

#include <string>
#include <utility>
#include <vector>

namespace Zandrel::Bench {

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

} // namespace Zandrel::Bench
