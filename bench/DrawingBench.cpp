/*
 * Times a repaint of the whole drawing area, alone and together with laying one glyph, using
 * Google Benchmark. Each benchmark builds its project and its in-memory screen before the timed
 * loop, so neither counts. The arguments set the number of finished glyphs and, for laying, their
 * size in points.
 */
#include "engine/TProject.h"
#include "platform/Graphics.h"
#include "tools/FormSetup.h"

#include <QPainter>
#include <QSpinBox>

#include <benchmark/benchmark.h>

#include <memory>

namespace Zandrel {
namespace {

const QSize kDrawingArea(1600, 1200);

// A 1600 × 1200 project holding the given number of finished glyphs spread over
// the canvas, laid at the given size in points.
std::unique_ptr<TProject> ProjectWithGlyphs(int glyphs, int points)
{
    auto project = TProject::CreateBlank(kDrawingArea.width(), kDrawingArea.height()).TakeValue();
    // The size goes in through the tool window's spin box, found by object name, and only then is
    // the resulting font read and given to the project. findChild returns null for a name that
    // does not exist, so the name must match the form's.
    project->GetFormSetup()->findChild<QSpinBox*>(QStringLiteral("numericUpDown1"))->setValue(points);
    project->SetFont(project->GetFormSetup()->GetFont());
    for (int i = 0; i < glyphs; ++i) {
        // Glyph 10,000 would be back in row 0, exactly on top of glyph 0.
        const int row = (i / 100) % 100;
        project->AddToArray(10 + (i % 100) * 15, 10 + row * 12);
        if (i % 100 == 99)
            project->FinishArray();
    }
    project->FinishArray();
    return project;
}

void Repaint(TProject& project, QImage& screen)
{
    QPainter painter(&screen);
    Graphics graphics(painter);
    project.Draw(graphics);
}

// One pointer move that lays a glyph during a drag: AddToArray and the repaint it causes.
void BM_LayGlyphAndRepaint(benchmark::State& state)
{
    auto project = ProjectWithGlyphs(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    QImage screen(kDrawingArea, QImage::Format_ARGB32_Premultiplied);
    int x = 100;
    for (auto _ : state) {
        project->AddToArray(x, 600);
        Repaint(*project, screen);
        x = x < 1500 ? x + 20 : 100;
        // Cancelled with the clock paused, so the pending stroke stays below 50 glyphs and its
        // removal is not counted.
        if (project->GetArray().size() >= 50) {
            state.PauseTiming();
            project->CancelArray();
            state.ResumeTiming();
        }
    }
    state.counters["glyphs"] = static_cast<double>(state.range(0));
}
// The product gives four runs: 1000 and 10,000 glyphs, each at 14 and 98 points.
BENCHMARK(BM_LayGlyphAndRepaint)
    ->ArgsProduct({{1000, 10000}, {14, 98}})
    ->ArgNames({"glyphs", "pt"})
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->MinTime(0.5);

void BM_Repaint(benchmark::State& state)
{
    auto project = ProjectWithGlyphs(static_cast<int>(state.range(0)), 14);
    QImage screen(kDrawingArea, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state)
        Repaint(*project, screen);
}
BENCHMARK(BM_Repaint)
    ->Arg(1000)
    ->Arg(10000)
    ->ArgName("glyphs")
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->MinTime(0.5);

} // namespace
} // namespace Zandrel
