// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/project/TProject.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/FontFamilies.h"
#include "platform/io/Bitmap.h"
#include "support/EngineFixtures.h"

#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace Zandrel {
namespace {

using namespace Testing;

// Follows strokes through a TProject and reads pixels back at each stage. AddToArray puts glyphs
// in a pending stroke, FinishArray moves that stroke to the finished list, WriteArrays renders the
// finished ones into the bitmap and empties the list, and Save writes the bitmap. PaintProject
// gives the view on screen, strokes and gray surround included, while GetBitmap gives the canvas
// alone, so comparing them tells what is shown from what is kept.
const QRgb kGray = qRgb(128, 128, 128);
const QRgb kWhite = qRgb(255, 255, 255);
const QString kBlock = QStringLiteral("\u2588");

// A project with big solid glyphs, so that a pixel at a glyph's anchor is plainly inked.
std::unique_ptr<TProject> BlockProject(int width, int height)
{
    auto project = MakeProject(width, height);
    ChangeValues(*project, [](TDrawingValues& values) {
        values.family = QStringLiteral("DejaVu Sans");
        // At 96/72 pixels a point, 40 points are about 53 pixels, so the block reaches well past
        // its anchor on each side.
        values.size = 40;
    });
    return project;
}

// Sets colour and text before AddToArray, because a glyph takes them when it is laid. The position
// is in view coordinates, and the stroke is left pending until the caller finishes or cancels it.
void LayBlock(TProject& project, int x, int y, QColor color)
{
    ChangeValues(project, [color](TDrawingValues& values) { values.color = color; });
    SetText(project, kBlock);
    project.AddToArray(x, y);
}

TEST(TProject, BlankCanvasTakesTheAbsoluteSizeAndStartsAtTheOrigin)
{
    auto project = MakeProject(-300, 200);
    ASSERT_TRUE(project);
    EXPECT_EQ(project->GetWidth(), 300);
    EXPECT_EQ(project->GetHeight(), 200);
    EXPECT_EQ(project->GetBitmap().size(), QSize(300, 200));
    EXPECT_EQ(project->GetX(), 0);
    EXPECT_EQ(project->GetY(), 0);
    // The far corner, at width - 1 and height - 1, shows that the white fill covers the whole
    // canvas.
    EXPECT_EQ(project->GetBitmap().pixel(299, 199), kWhite);
}

TEST(TProject, StartsWithTheFirstInstalledFamilyAt14PointsInBlack)
{
    auto project = MakeProject(10, 10);
    const TDrawingValues& values = project->GetDrawingValues();
    EXPECT_EQ(values.family, InstalledFamilies().front());
    EXPECT_EQ(project->GetFont().GetFamily(), values.family);
    EXPECT_EQ(project->GetFont().GetSize(), 14.0f);
    EXPECT_EQ(project->GetBrush().color(), QColor(Qt::black));
    // A third of the font's height, computed here apart from the values' own rule.
    EXPECT_EQ(values.kerning, Font(values.family, 14.0f).GetHeight() / 3);
    // The third is a division of whole numbers, so a height of 22 gives 7 and not 7.33; the
    // distance starts from that rounded value.
    EXPECT_EQ(project->GetDistance(), float(values.kerning));
    EXPECT_EQ(values.colorMode, EnumColorModeNormal);
    EXPECT_EQ(values.lineMode, EnumLineModeNormal);
    EXPECT_EQ(values.stroke, TStrokeStyle());
}

TEST(TProject, CanvasThatCannotBeAllocatedIsRefusedWithItsSize)
{
    SetBitmapAllocationLimitForTesting(1000);
    Result<std::unique_ptr<TProject>> created = TProject::CreateBlank(10000, 10000);
    // Set back before the checks, since a failed ASSERT returns at once and would leave the limit
    // on for the tests that follow.
    SetBitmapAllocationLimitForTesting(-1);
    ASSERT_FALSE(created);
    EXPECT_TRUE(created.ErrorMessage().contains(QStringLiteral("10000 × 10000"))) << qPrintable(created.ErrorMessage());
}

TEST(TProjectDraw, GrayAroundTheCanvasAtTheViewOffset)
{
    auto project = MakeProject(300, 200);
    QImage screen = PaintProject(*project, QSize(400, 300));
    EXPECT_EQ(screen.pixel(0, 0), kWhite);
    EXPECT_EQ(screen.pixel(299, 199), kWhite);
    // The canvas fills columns 0 to 299 and rows 0 to 199, so column 300 and row 200 are the first
    // gray ones.
    EXPECT_EQ(screen.pixel(300, 100), kGray);
    EXPECT_EQ(screen.pixel(100, 200), kGray);

    // Moves add up: two of (15, -7) shift the view by (30, -14). The canvas then covers columns 30
    // to 329 and rows -14 to 185, which makes column 29, column 330 and row 186 gray.
    project->Move(15, -7);
    project->Move(15, -7);
    screen = PaintProject(*project, QSize(400, 300));
    EXPECT_EQ(screen.pixel(29, 100), kGray);
    EXPECT_EQ(screen.pixel(30, 0), kWhite);
    EXPECT_EQ(screen.pixel(329, 185), kWhite);
    EXPECT_EQ(screen.pixel(330, 185), kGray);
    EXPECT_EQ(screen.pixel(100, 186), kGray);
}

TEST(TProjectDraw, FinishedStrokesLieOverThePendingStroke)
{
    auto project = BlockProject(300, 200);
    LayBlock(*project, 100, 100, Qt::blue);
    project->FinishArray();
    LayBlock(*project, 100, 100, Qt::red);
    EXPECT_EQ(PaintProject(*project, QSize(300, 200)).pixel(100, 100), qRgb(0, 0, 255));

    // Cancelling drops only the pending red stroke. The blue one is already finished and takes
    // RemoveLastArray to go, after which the bare canvas shows.
    project->CancelArray();
    project->RemoveLastArray();
    EXPECT_EQ(PaintProject(*project, QSize(300, 200)).pixel(100, 100), kWhite);
}

TEST(TProjectDraw, GlyphsBeyondTheCanvasShowOnGrayButNeverReachIt)
{
    auto project = BlockProject(300, 200);
    project->Move(100, 0);
    LayBlock(*project, 50, 100, Qt::red);
    // Glyphs are stored in canvas coordinates: view column 50 less the offset of 100 is -50.
    // Painting adds the offset again, so the ink shows at column 50.
    EXPECT_EQ(project->GetArray().front().GetX(), -50);
    EXPECT_EQ(PaintProject(*project, QSize(500, 300)).pixel(50, 100), qRgb(255, 0, 0));

    // Half the block is under 30 pixels wide, so from an anchor at -50 it ends short of column 0.
    // Rendering still succeeds and must leave each pixel as it was.
    const QImage before = project->GetBitmap();
    project->FinishArray();
    ASSERT_TRUE(project->WriteArrays());
    EXPECT_EQ(project->GetBitmap(), before);
}

TEST(TProjectDraw, LaterGlyphsSetBrushAndKeepTheirOwnColour)
{
    auto project = BlockProject(300, 200);
    LayBlock(*project, 60, 100, Qt::red);
    project->FinishArray();
    LayBlock(*project, 200, 100, Qt::green);
    // New settings count only for glyphs laid after them. The finished red glyph and the pending
    // green one keep their own brush and font, so the pending one still has 40 points.
    ChangeValues(*project, [](TDrawingValues& values) {
        values.color = Qt::blue;
        values.size = 5;
    });
    const QImage screen = PaintProject(*project, QSize(300, 200));
    EXPECT_EQ(screen.pixel(60, 100), qRgb(255, 0, 0));
    EXPECT_EQ(screen.pixel(200, 100), qRgb(0, 255, 0));
    EXPECT_EQ(project->GetArray().front().GetFont().GetSize(), 40.0f);
}

// A glyph is drawn on screen and rendered into the canvas by the same layout, so
// it covers the same pixels; the canvas's stored resolution changes nothing.
class RenderMatchesScreen : public testing::TestWithParam<int> {};

TEST_P(RenderMatchesScreen, RenderedGlyphsCoverWhatTheScreenShowed)
{
    QImage canvas(300, 200, QImage::Format_RGB32);
    canvas.fill(Qt::white);
    // Qt stores resolution in dots per metre and an inch is 0.0254 m, so 96 dpi becomes 3780.
    canvas.setDotsPerMeterX(qRound(GetParam() / 0.0254));
    canvas.setDotsPerMeterY(qRound(GetParam() / 0.0254));
    TProject project(canvas);
    SetText(project, QStringLiteral("Zandrel paints with text"));
    project.Move(15, -7);
    const int path[][2] = {{40, 60}, {70, 70}, {100, 90}, {130, 120}, {160, 140}, {190, 150}, {230, 150}, {260, 130}};
    for (const auto& point : path)
        project.AddToArray(point[0], point[1]);
    project.FinishArray();
    // Painted before WriteArrays, while the glyphs are still strokes; afterwards the screen would
    // show the rendered canvas and the comparison would prove nothing.
    const QImage screen = PaintProject(project, QSize(340, 220));

    ASSERT_TRUE(project.WriteArrays());
    // Canvas pixel (x, y) is on screen at (x + 15, y - 7), so this copy lines the two up. Its top
    // 7 rows lie outside the screen image, which leaves 200 - 7 = 193 rows to compare.
    const QImage onScreen = screen.copy(15, -7, 300, 200);
    // The strip that lay above the drawing area was never on screen.
    const QImage rendered = project.GetBitmap().copy(0, 7, 300, 193);
    EXPECT_LE(MaxChannelDifference(onScreen.copy(0, 7, 300, 193), rendered), 2);
    // Two blank images would match as well, so there has to be some ink.
    EXPECT_NE(InkBounds(rendered, kWhite), QRect());
}

INSTANTIATE_TEST_SUITE_P(CanvasDpi, RenderMatchesScreen, testing::Values(96, 72, 300));

TEST(TProjectStrokes, FinishCancelRemoveAndRenderEdgeCases)
{
    auto project = BlockProject(300, 200);
    // Finishing with nothing pending adds no empty stroke to the list, neither here nor at the
    // second call in a row below.
    project->FinishArray();
    EXPECT_TRUE(project->GetArrayList().empty());

    LayBlock(*project, 50, 50, Qt::red);
    project->FinishArray();
    project->FinishArray();
    ASSERT_EQ(project->GetArrayList().size(), 1u);
    EXPECT_TRUE(project->GetArray().empty());

    LayBlock(*project, 150, 50, Qt::green);
    project->FinishArray();
    LayBlock(*project, 250, 50, Qt::blue);
    ASSERT_EQ(project->GetArrayList().size(), 2u);

    // Takes the last finished stroke, the green one at 150, and passes over the pending blue one.
    project->RemoveLastArray();
    ASSERT_EQ(project->GetArrayList().size(), 1u);
    EXPECT_EQ(project->GetArrayList()[0][0].GetX(), 50);

    // Only finished strokes are rendered: the red one moves into the bitmap, while the blue one
    // stays pending and its place on the canvas stays white.
    ASSERT_TRUE(project->WriteArrays());
    EXPECT_TRUE(project->GetArrayList().empty());
    EXPECT_EQ(project->GetArray().size(), 1u);
    EXPECT_EQ(project->GetBitmap().pixel(50, 50), qRgb(255, 0, 0));
    EXPECT_EQ(project->GetBitmap().pixel(250, 50), kWhite);

    // With the list empty this does nothing; a rendered stroke is part of the bitmap and can't be
    // taken back this way.
    project->RemoveLastArray();
    EXPECT_EQ(project->GetBitmap().pixel(50, 50), qRgb(255, 0, 0));
    const QImage before = project->GetBitmap();
    ASSERT_TRUE(project->WriteArrays());
    EXPECT_EQ(project->GetBitmap(), before);
}

TEST(TProjectStrokes, RenderingIntoAPaletteCanvasFailsAndKeepsTheStrokes)
{
    // QPainter can't paint on an indexed image, which makes rendering fail without any shortage of
    // memory.
    QImage palette(40, 40, QImage::Format_Indexed8);
    palette.setColorTable({qRgb(255, 255, 255)});
    palette.fill(0);
    TProject project(palette);
    project.AddToArray(10, 10);
    project.FinishArray();
    EXPECT_FALSE(project.WriteArrays());
    // The list is emptied only when rendering succeeds, so a failure loses no stroke.
    EXPECT_EQ(project.GetArrayList().size(), 1u);
}

TEST(TProjectSave, WritesJpegWhateverTheExtensionWithRenderedStrokesOnly)
{
    QTemporaryDir folder;
    auto project = BlockProject(200, 48);
    // The three blocks stop at different stages: the one at 30 is rendered, the one at 100
    // finished and the one at 170 still pending. Only the first may reach the file.
    LayBlock(*project, 30, 24, Qt::red);
    project->FinishArray();
    ASSERT_TRUE(project->WriteArrays());
    LayBlock(*project, 100, 24, Qt::red);
    project->FinishArray();
    LayBlock(*project, 170, 24, Qt::red);
    const QString path = folder.filePath(QStringLiteral("bild-ž.png"));
    ASSERT_TRUE(project->Save(path));

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.read(3).startsWith("\xFF\xD8\xFF"));
    QImageReader reader(path);
    // Makes the reader go by the bytes, not by the png suffix.
    reader.setDecideFormatFromContent(true);
    EXPECT_EQ(reader.format(), "jpeg");
    const QImage saved = reader.read();
    EXPECT_EQ(saved.size(), QSize(200, 48));
    const QRgb rendered = saved.pixel(30, 24);
    // JPEG is lossy, so the colours are held to bounds instead of exact values.
    EXPECT_GT(qRed(rendered), 200);
    EXPECT_LT(qGreen(rendered), 60);
    EXPECT_GT(qGray(saved.pixel(100, 24)), 240);
    EXPECT_GT(qGray(saved.pixel(170, 24)), 240);
}

TEST(TProjectSave, FailureNamesTheFileAndLeavesAnythingElseAlone)
{
    QTemporaryDir folder;
    // An ordinary file standing where the path needs a folder: unlike the missing folder, this
    // name exists but nothing can be created below it.
    QFile blocker(folder.filePath(QStringLiteral("a-file")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    auto project = MakeProject(20, 20);
    for (const QString& path : {folder.filePath(QStringLiteral("missing/out.jpg")),
                                folder.filePath(QStringLiteral("a-file/out.jpg"))}) {
        const Status saved = project->Save(path);
        ASSERT_FALSE(saved) << qPrintable(path);
        EXPECT_TRUE(saved.ErrorMessage().contains(path)) << qPrintable(saved.ErrorMessage());
        EXPECT_FALSE(QFile::exists(path));
    }
}

} // namespace
} // namespace Zandrel
