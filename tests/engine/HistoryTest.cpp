// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/project/TProject.h"
#include "platform/graphics/Graphics.h"
#include "support/EngineFixtures.h"

#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <tuple>
#include <vector>

namespace Zandrel {
namespace {

using namespace Testing;

using GlyphState = std::tuple<QString, int, int, float, QRgb>;

// Everything about the picture that a step may change.
struct Picture {
    QImage canvas;
    // The stroke still being drawn, apart from the finished ones because finishing or cancelling
    // moves or drops it.
    std::vector<GlyphState> pending;
    std::vector<std::vector<GlyphState>> finished;
    // Where the pending stroke goes on.
    std::tuple<QPoint, std::int32_t, float, float> continuation;

    // Compares member by member, the floats without tolerance, so undo has to bring back the very
    // same angles and distances, not nearly equal ones.
    bool operator==(const Picture&) const = default;
};

// Reduces the glyphs to plain values that compare with ==. The colour is taken with its alpha, so
// a change of opacity alone also counts as a difference.
std::vector<GlyphState> StateOf(const Stroke& stroke)
{
    std::vector<GlyphState> glyphs;
    for (const TSymbol& glyph : stroke)
        glyphs.emplace_back(glyph.GetSymbol(), glyph.GetX(), glyph.GetY(), glyph.GetAngle(),
                            glyph.GetBrush().color().rgba());
    return glyphs;
}

Picture PictureOf(const TProject& project)
{
    const TProject::Continuation c = project.GetContinuation();
    // The finished strokes start empty here and are filled in below, in the project's own order,
    // so a swapped pair of strokes would make two pictures unequal.
    Picture picture{project.GetBitmap(), StateOf(project.GetArray()), {},
                    {c.lastPoint, c.lastBrush, c.distance, c.lineSizeFactor}};
    for (const Stroke& stroke : project.GetArrayList())
        picture.finished.push_back(StateOf(stroke));
    return picture;
}

QImage Redrawn(TProject& project)
{
    // Drawn by PaintProject rather than from the caches, which makes it the reference that the
    // cached painting is held against.
    return PaintProject(project, QSize(400, 300));
}

// The project as a screen of the ratio shows it from its caches.
QImage Painted(TProject& project, double ratio)
{
    return PaintFromCaches(project, QSize(400, 300), ratio);
}

void Drag(TProject& project, QPoint from, QPoint to)
{
    // The qualifier is needed: the function of the same name here hides the one in Testing, and an
    // unqualified call with four arguments would not compile.
    Testing::Drag(project, from, to, 10);
}

struct HistoryCase {
    bool transparent;
    // The screen's device pixels per pixel while the steps are made; undo and redo
    // then happen on a screen of another ratio, as after moving the window.
    double ratio;
    EnumSpacingMode spacing = EnumSpacingModeKerning;
};

// Empty, but TEST_P needs a fixture class that carries the parameter.
class History : public testing::TestWithParam<HistoryCase> {};

// Undo walks back through every state the picture was in, exactly, and redo forward
// again; the cached picture on screen stays the full redraw's.
TEST_P(History, UndoAndRedoWalkThroughEveryStateExactly)
{
    auto project = SmallCanvas(GetParam().transparent);
    // The image is dropped. The call is made so that the steps below act on a project already
    // shown from its caches at this ratio.
    Painted(*project, GetParam().ratio);
    SetText(*project, QStringLiteral("Undo brings every letter back. "));
    // Set before the first state is recorded. The count checked after the steps leaves no room for
    // an undo step made by these settings.
    ChangeValues(*project, [spacing = GetParam().spacing](TDrawingValues& values) {
        values.colorMode = EnumColorModeGradient;
        values.stroke.spacingMode = spacing;
    });
    // Each step is paired with the undo text it must leave. The second drag starts where the first
    // ended, at (200, 60), while that stroke is still pending. One later drag runs past both sides
    // of the canvas, and a last one follows Render so that undo has to cross it.
    const std::vector<std::pair<QString, std::function<void(TProject&)>>> steps = {
        {"Draw", [](TProject& p) { Drag(p, {20, 40}, {200, 60}); }},
        {"Draw", [](TProject& p) { Drag(p, {200, 60}, {380, 200}); }},
        {"Finish Text", [](TProject& p) { p.FinishArray(); }},
        {"Draw", [](TProject& p) { Drag(p, {30, 250}, {390, 30}); }},
        {"Finish Text", [](TProject& p) { p.FinishArray(); }},
        {"Draw", [](TProject& p) { Drag(p, {100, 20}, {120, 290}); }},
        {"Cancel Text", [](TProject& p) { p.CancelArray(); }},
        {"Remove Last Finished Text", [](TProject& p) { p.RemoveLastArray(); }},
        {"Draw", [](TProject& p) { Drag(p, {-20, 150}, {420, 160}); }},
        {"Finish Text", [](TProject& p) { p.FinishArray(); }},
        {"Render", [](TProject& p) { ASSERT_TRUE(p.WriteArrays()); }},
        {"Draw", [](TProject& p) { Drag(p, {50, 100}, {350, 280}); }},
    };
    // Entry 0 is the picture before any step and entry i the one after step i, so twelve steps
    // give thirteen states. Undoing the step at index i of the list therefore lands on states[i].
    std::vector<Picture> states = {PictureOf(*project)};
    std::vector<QImage> screens = {Redrawn(*project)};
    for (const auto& [name, step] : steps) {
        step(*project);
        EXPECT_EQ(project->GetHistory()->undoText(), name);
        states.push_back(PictureOf(*project));
        screens.push_back(Redrawn(*project));
    }
    QUndoStack& history = *project->GetHistory();
    // Equal counts show that neighbouring drags were not merged into one undo step and that no
    // step added a second one.
    ASSERT_EQ(history.count(), int(steps.size()));
    // Picks a ratio other than the one used while drawing: 1.0 becomes 1.5, while 1.5 and 2.0
    // become 1.0. Tiles cached for the old ratio can't simply be shown again.
    const double later = GetParam().ratio == 1.0 ? 1.5 : 1.0;
    auto expectShownAsRedrawn = [&project, later](const char* when, std::size_t state) {
        // Cached and direct painting may differ by up to 2 per channel, whereas redraws of the
        // same state are compared exactly.
        EXPECT_LE(MaxChannelDifference(Painted(*project, later), PaintProject(*project, QSize(400, 300), later)), 2)
            << when << state;
    };
    // The index is signed because the loop ends by going below 0, which an unsigned one never
    // does.
    for (int i = int(steps.size()) - 1; i >= 0; --i) {
        history.undo();
        EXPECT_TRUE(PictureOf(*project) == states[i]) << "undone down to state " << i;
        EXPECT_EQ(Redrawn(*project), screens[i]) << "undone down to state " << i;
        expectShownAsRedrawn("undone down to state ", i);
    }
    EXPECT_FALSE(history.canUndo());
    EXPECT_FALSE(project->IsModified());
    for (std::size_t i = 1; i < states.size(); ++i) {
        history.redo();
        EXPECT_TRUE(PictureOf(*project) == states[i]) << "redone up to state " << i;
        EXPECT_EQ(Redrawn(*project), screens[i]) << "redone up to state " << i;
        expectShownAsRedrawn("redone up to state ", i);
    }
    EXPECT_FALSE(history.canRedo());
}

INSTANTIATE_TEST_SUITE_P(Canvases, History,
                         testing::Values(HistoryCase{false, 1.0}, HistoryCase{true, 1.0}, HistoryCase{false, 1.5},
                                         HistoryCase{true, 2.0}, HistoryCase{false, 1.0, EnumSpacingModeLetters},
                                         HistoryCase{true, 1.5, EnumSpacingModeLetters}),
                         [](const testing::TestParamInfo<HistoryCase>& info) {
                             // Test names must be unique and can't hold a decimal point, so the
                             // ratio is given in percent: 1.5 with letter spacing on a transparent
                             // canvas becomes "letters_transparent_at_150_percent".
                             return std::string(info.param.spacing == EnumSpacingModeLetters ? "letters_" : "") +
                                    (info.param.transparent ? "transparent" : "opaque") + "_at_" +
                                    std::to_string(int(info.param.ratio * 100)) + "_percent";
                         });

TEST(HistoryMemory, RenderKeepsOnlyWhatItsGlyphsCoverOfAHugeCanvas)
{
    auto project = MakeProject(10000, 10000);
    ASSERT_TRUE(project);
    SetText(*project, QString(100, QLatin1Char('W')));
    // The glyphs are placed from x 4000 to 5485 and y 5000 to 5006, a thin strip of the canvas.
    for (int i = 0; i < 100; ++i)
        project->AddToArray(4000 + 15 * i, 5000 + (i % 7));
    project->FinishArray();
    ASSERT_TRUE(project->WriteArrays());
    const qint64 canvasBytes = project->GetBitmap().sizeInBytes();
    // At four bytes a pixel the canvas takes 400,000,000 bytes, so the history must stay under
    // 4,000,000. Keeping a whole copy of the canvas for Render would fail.
    EXPECT_LT(project->GetHistoryBytes(), canvasBytes / 100);
    project->GetHistory()->undo();
    EXPECT_EQ(project->GetArrayList().size(), 1u);
    // This pixel lies within the strip where the glyphs were rendered, so white shows that undo
    // restored the canvas as well as the stroke.
    EXPECT_EQ(project->GetBitmap().pixel(4500, 5000), qRgb(255, 255, 255));
}

// Strokes over the same tiles, so that every step keeps copies of them.
TEST(HistoryMemory, StaysWithinItsBoundForgettingTheOldestSteps)
{
    auto project = MakeProject(600, 300);
    const qint64 bound = qint64(4) * 1024 * 1024;
    project->SetHistoryBound(bound);
    // Shown, as the program shows it: the layers keep the tiles around what is shown.
    Painted(*project, 1.0);
    for (int i = 0; i < 40; ++i) {
        // Start and end heights add up to 300 for each i, so the strokes all cross at (300, 150).
        Drag(*project, {10, 20 + 6 * i}, {590, 280 - 6 * i});
        project->FinishArray();
        // The bound may be passed by 1,572,864 bytes, which puts the limit at 5,767,168.
        EXPECT_LE(project->GetHistoryBytes(), bound + qint64(6) * 256 * 256 * 4) << "after stroke " << i;
    }
    QUndoStack& history = *project->GetHistory();
    // Forty rounds of drawing and finishing make 80 steps, so a lower count shows that some were
    // dropped.
    EXPECT_LT(history.count(), 80);
    EXPECT_TRUE(project->IsModified());

    // Removing strokes whose steps were forgotten draws their tiles again from the glyphs.
    for (int i = 0; i < 30; ++i)
        project->RemoveLastArray();
    ASSERT_EQ(project->GetArrayList().size(), 10u);
    QImage screen(600, 300, QImage::Format_ARGB32_Premultiplied);
    {
        // The block ends the painter before the image is read for the comparison.
        QPainter painter(&screen);
        Graphics graphics(painter);
        project->Paint(graphics, screen.rect());
    }
    EXPECT_LE(MaxChannelDifference(screen, PaintProject(*project, screen.size())), 2);

    // Runs until the steps that were kept are used up, which stops short of the empty project.
    while (history.canUndo())
        history.undo();
    EXPECT_TRUE(project->IsModified()) << "the first strokes were forgotten, so this is not the new picture";
    EXPECT_GT(project->GetArrayList().size(), 0u);
}

TEST(HistoryModified, FollowsTheSavedState)
{
    QTemporaryDir folder;
    auto project = MakeProject(200, 100);
    EXPECT_FALSE(project->IsModified());
    Drag(*project, {10, 10}, {190, 90});
    EXPECT_TRUE(project->IsModified());
    ASSERT_TRUE(project->Save(folder.filePath(QStringLiteral("saved.jpg"))));
    EXPECT_FALSE(project->IsModified());
    // Leaving the saved position counts as a change in either direction, and redo returns to it
    // without another save.
    project->GetHistory()->undo();
    EXPECT_TRUE(project->IsModified());
    project->GetHistory()->redo();
    EXPECT_FALSE(project->IsModified());
    // Cancelling the pending stroke is the second step after the drag. Nothing is pending when
    // FinishArray follows, so the count stays at 2.
    project->CancelArray();
    project->FinishArray();
    EXPECT_EQ(project->GetHistory()->count(), 2) << "finishing nothing is no step";
}

} // namespace
} // namespace Zandrel
