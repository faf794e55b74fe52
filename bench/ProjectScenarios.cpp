// SPDX-License-Identifier: GPL-3.0-or-later
// Vector export, project files, autosave and thumbnails of many glyphs.

#include "BenchProjects.h"
#include "Measuring.h"
#include "Scenarios.h"
#include "engine/files/TProjectFile.h"
#include "engine/files/TThumbnail.h"
#include "engine/files/TVectorExport.h"

#include <cstdio>
#include <map>
#include <string>

namespace Zandrel::Bench {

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

} // namespace Zandrel::Bench
