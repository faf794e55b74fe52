// SPDX-License-Identifier: GPL-3.0-or-later
#include "BenchProjects.h"
#include "Measuring.h"
#include "Scenarios.h"
#include "engine/files/TProjectFile.h"

#include <QJsonArray>

#include <cstdio>
#include <vector>

namespace Zandrel::Bench {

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
    // The layers' part of each run on its own: the medians of opening and of drawing
    // may come from different runs, and their difference would carry both runs' noise.
    std::vector<double> opened;
    std::vector<double> drawn;
    std::vector<double> layers;
    for (int run = 0; run < 5; ++run) {
        const Shown shown = OpenAndShowTimes(kept);
        opened.push_back(shown.opened);
        drawn.push_back(shown.drawn);
        layers.push_back(shown.drawn - shown.opened);
    }
    line("open_project_100000_glyphs", MedianOf(opened));
    line("open_project_100000_glyphs_until_drawn", MedianOf(drawn));
    line("layers_of_open_project_100000_glyphs", MedianOf(layers));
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

} // namespace Zandrel::Bench
