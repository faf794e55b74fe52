// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/Form1.h"
#include "engine/project/TProject.h"
#include "platform/graphics/Graphics.h"
#include "platform/widgets/DrawingArea.h"
#include "support/Modal.h"
#include "support/PixelCompare.h"
#include "support/WindowsOf.h"
#include "tools/FormSetup.h"

#include <QApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>

namespace Zandrel {
namespace {

using namespace Testing;

// The main window with a 300 × 200 project and a kerning of 10 pixels.
class Pointer : public testing::Test {
protected:
    void SetUp() override
    {
        AcceptNewDialog(300, 200);
        form = std::make_unique<Form1>();
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        area = form->GetDrawingArea();
        SettingsWindowOf(*project())->findChild<QSpinBox*>(QStringLiteral("numericUpDown2"))->setValue(10);
    }

    TProject* project() const { return form->GetProject(); }
    size_t glyphs() const { return project()->GetArray().size(); }
    bool menuOpen() const { return form->GetContextMenu()->isVisible(); }

    void Press(Qt::MouseButton button, QPoint at)
    {
        held |= button;
        QTest::mousePress(area, button, {}, at);
    }
    void Release(Qt::MouseButton button, QPoint at)
    {
        held &= ~button;
        QTest::mouseRelease(area, button, {}, at);
    }
    // Straight to the drawing area: QTest::mouseMove goes through the cursor, which
    // rounds to device pixels and, on a scaled screen, arrives a pixel off.
    void MoveTo(QPoint at)
    {
        QMouseEvent move(QEvent::MouseMove, QPointF(at), area->mapToGlobal(QPointF(at)), Qt::NoButton, held,
                         Qt::NoModifier);
        QApplication::sendEvent(area, &move);
    }

    std::unique_ptr<Form1> form;
    DrawingArea* area = nullptr;
    Qt::MouseButtons held;
};

TEST_F(Pointer, SpacingIsStrict)
{
    Press(Qt::LeftButton, {50, 50});
    ASSERT_EQ(glyphs(), 1u);
    MoveTo({56, 58});
    EXPECT_EQ(glyphs(), 1u);
    MoveTo({56, 59});
    EXPECT_EQ(glyphs(), 2u);
    Release(Qt::LeftButton, {56, 59});
    EXPECT_FALSE(form->GetMouse().GetLMB());

    Press(Qt::LeftButton, {200, 150});
    Release(Qt::LeftButton, {200, 150});
    Press(Qt::LeftButton, {200, 150});
    Release(Qt::LeftButton, {200, 150});
    EXPECT_EQ(glyphs(), 4u);
    EXPECT_EQ(project()->GetArray()[3].GetX(), 200);
}

// In the Letters spacing the left button lays along the pointer's path: a move
// lays what the path has room for, the release lays up to its end, and switching
// the spacing during a drag changes nothing until the next one. Without smoothing
// the path is where the pointer went.
TEST_F(Pointer, LettersSpacingLaysAlongTheDrag)
{
    SettingsWindowOf(*project())->findChild<QRadioButton*>(QStringLiteral("spacingLetters"))->click();
    SettingsWindowOf(*project())->findChild<QSpinBox*>(QStringLiteral("smoothingUpDown"))->setValue(0);
    Press(Qt::LeftButton, {20, 100});
    EXPECT_EQ(glyphs(), 0u) << "the path has no direction yet";
    MoveTo({40, 100});
    MoveTo({60, 100});
    const std::size_t afterMove = glyphs();
    EXPECT_GE(afterMove, 2u);
    SettingsWindowOf(*project())->findChild<QRadioButton*>(QStringLiteral("spacingKerning"))->click();
    MoveTo({280, 100});
    Release(Qt::LeftButton, {280, 100});
    EXPECT_GT(glyphs(), afterMove + 10);
    for (const TSymbol& glyph : project()->GetArray()) {
        EXPECT_EQ(glyph.GetY(), 100);
        EXPECT_EQ(glyph.GetAngle(), 0.0f);
        EXPECT_LE(glyph.GetX(), 280);
    }
    EXPECT_EQ(project()->GetArray().front().GetX(), 20);
    EXPECT_EQ(project()->GetHistory()->count(), 1);
}

TEST_F(Pointer, RightClickOpensTheMenuOnlyCloserThanThreePixels)
{
    struct Case {
        QPoint release;
        bool opens;
    };
    const Case cases[] = {{{102, 102}, true}, {{103, 100}, false}, {{100, 100}, true}, {{98, 101}, true}, {{100, 97}, false}};
    for (const Case& c : cases) {
        Press(Qt::RightButton, {100, 100});
        Release(Qt::RightButton, c.release);
        EXPECT_EQ(menuOpen(), c.opens) << c.release.x() << ", " << c.release.y();
        if (c.opens) {
            EXPECT_EQ(form->GetContextMenu()->pos(), area->mapToGlobal(c.release));
        }
        form->GetContextMenu()->hide();
    }
    EXPECT_EQ(project()->GetX(), 0);
}

TEST_F(Pointer, RightDragPansAndStillOpensTheMenuBackNearItsStart)
{
    MoveTo({100, 100});
    Press(Qt::RightButton, {100, 100});
    MoveTo({150, 130});
    EXPECT_EQ(project()->GetX(), 50);
    EXPECT_EQ(project()->GetY(), 30);
    MoveTo({101, 101});
    Release(Qt::RightButton, {101, 101});
    EXPECT_EQ(project()->GetX(), 1);
    EXPECT_EQ(project()->GetY(), 1);
    EXPECT_TRUE(menuOpen());
    form->GetContextMenu()->hide();
}

TEST_F(Pointer, FirstPanningMoveCountsFromTheMoveBeforeThePress)
{
    MoveTo({10, 10});
    Press(Qt::RightButton, {50, 50});
    MoveTo({60, 60});
    EXPECT_EQ(project()->GetX(), 50);
    EXPECT_EQ(project()->GetY(), 50);
    Release(Qt::RightButton, {60, 60});
}

TEST_F(Pointer, DrawingWinsWhileBothButtonsAreHeld)
{
    Press(Qt::LeftButton, {20, 20});
    Press(Qt::RightButton, {40, 40});
    Release(Qt::RightButton, {40, 40});
    EXPECT_FALSE(menuOpen());
    EXPECT_EQ(form->GetMouse().GetRMBDown(), QPoint(40, 40));
    MoveTo({60, 20});
    EXPECT_EQ(glyphs(), 2u);
    Release(Qt::LeftButton, {60, 20});

    Press(Qt::RightButton, {100, 100});
    Press(Qt::LeftButton, {100, 100});
    EXPECT_EQ(glyphs(), 3u);
    MoveTo({130, 100});
    EXPECT_EQ(glyphs(), 4u);
    EXPECT_EQ(project()->GetX(), 0);
    Release(Qt::LeftButton, {130, 100});
    MoveTo({135, 104});
    EXPECT_EQ(project()->GetX(), 5);
    EXPECT_EQ(project()->GetY(), 4);
    Release(Qt::RightButton, {135, 104});
}

TEST_F(Pointer, MiddleButtonChangesNoFlag)
{
    Press(Qt::MiddleButton, {30, 30});
    EXPECT_FALSE(form->GetMouse().GetLMB());
    EXPECT_FALSE(form->GetMouse().GetRMB());
    EXPECT_EQ(glyphs(), 0u);
    Release(Qt::MiddleButton, {30, 30});
    EXPECT_FALSE(menuOpen());
}

TEST_F(Pointer, APressContinuingThePendingStrokeReAimsItsLastGlyph)
{
    Press(Qt::LeftButton, {10, 100});
    MoveTo({30, 100});
    Release(Qt::LeftButton, {30, 100});
    ASSERT_EQ(glyphs(), 2u);
    EXPECT_EQ(project()->GetArray()[1].GetAngle(), -0.0f);

    Press(Qt::LeftButton, {50, 120});
    Release(Qt::LeftButton, {50, 120});
    ASSERT_EQ(glyphs(), 3u);
    EXPECT_EQ(project()->GetArray()[1].GetAngle(), -TProject::GetAngle(10, 100, 50, 120));

    // Each press-drag-release is one step: undoing the second press takes its re-aiming back too.
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    QTest::keyClick(form.get(), Qt::Key_Z, Qt::ControlModifier);
    ASSERT_EQ(glyphs(), 2u);
    EXPECT_EQ(project()->GetArray()[1].GetAngle(), -0.0f);
    QTest::keyClick(form.get(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(glyphs(), 0u);
}

TEST_F(Pointer, GlyphsAreLaidInCanvasCoordinatesAfterAPan)
{
    MoveTo({1, 1});
    Press(Qt::RightButton, {1, 1});
    MoveTo({26, -4});
    Release(Qt::RightButton, {26, -4});
    Press(Qt::LeftButton, {125, 95});
    Release(Qt::LeftButton, {125, 95});
    EXPECT_EQ(project()->GetArray()[0].GetX(), 100);
    EXPECT_EQ(project()->GetArray()[0].GetY(), 100);
}

// At any zoom a glyph is laid at the canvas point under the pointer, the spacing is
// counted in canvas pixels, and right-dragging pans by the pointer's motion on screen.
TEST_F(Pointer, ZoomedGlyphsLandUnderThePointer)
{
    for (const double zoom : {0.25, 4.0}) {
        project()->CancelArray();
        project()->ZoomAbout(zoom, QPoint(0, 0));
        Press(Qt::LeftButton, {120, 80});
        ASSERT_EQ(glyphs(), 1u);
        EXPECT_EQ(QPoint(project()->GetArray()[0].GetX(), project()->GetArray()[0].GetY()), QPoint(120, 80) / zoom);
        // Eleven canvas pixels, past the spacing of ten, are 2.75 screen pixels at 25 % and 44 at 400 %.
        const int spacing = int(std::ceil(11 * zoom));
        MoveTo({120 + spacing, 80});
        EXPECT_EQ(glyphs(), 2u) << zoom;
        Release(Qt::LeftButton, {120 + spacing, 80});
        project()->ZoomAbout(1.0, QPoint(0, 0));
    }
    project()->ZoomAbout(4.0, QPoint(0, 0));
    Press(Qt::RightButton, {1, 1});
    MoveTo({21, 1});
    const int panned = project()->GetX();
    MoveTo({41, 1});
    Release(Qt::RightButton, {41, 1});
    EXPECT_EQ(project()->GetX() - panned, 20);
}

// Zooming out past a halving shows the glyphs at once from the layers halved, and
// the drawing area then draws them again from the glyphs by itself, unasked, until
// it shows what drawing every glyph shows.
TEST_F(Pointer, ZoomingOutRefinesWhatItFirstShowsUnasked)
{
    for (int row = 0; row < 12; ++row) {
        for (int x = 20; x < 280; x += 6)
            project()->AddToArray(x, 20 + row * 14);
        project()->FinishArray();
    }
    area->repaint();
    project()->ZoomAbout(0.5, QPoint(150, 100));
    area->repaint();
    ASSERT_TRUE(project()->IsRefining());
    ASSERT_TRUE(QTest::qWaitFor([this] { return !project()->IsRefining(); }, 20000));

    const QImage shown = area->grab().toImage();
    QImage drawn(shown.size(), QImage::Format_ARGB32_Premultiplied);
    drawn.setDevicePixelRatio(shown.devicePixelRatio());
    QPainter painter(&drawn);
    Graphics graphics(painter);
    project()->Draw(graphics);
    painter.end();
    EXPECT_LE(MaxChannelDifference(shown.convertToFormat(QImage::Format_ARGB32_Premultiplied), drawn), 2);
}

} // namespace
} // namespace Zandrel
