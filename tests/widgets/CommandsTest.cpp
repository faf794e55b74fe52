// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/Form1.h"
#include "engine/project/TProject.h"
#include "platform/SettingsKeys.h"
#include "platform/widgets/DrawingArea.h"
#include "support/EngineFixtures.h"
#include "support/Modal.h"
#include "support/WindowsOf.h"
#include "tools/FormSetup.h"
#include "tools/FormText.h"
#include "widgets/CommandsFixture.h"

#include <QApplication>
#include <QDialog>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QScrollBar>
#include <QSettings>
#include <QTableWidget>
#include <QTest>
#include <QWheelEvent>
#include <QWindow>

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <map>

namespace Zandrel {
namespace {

using namespace Testing;

// Drives the main window as a user would, through menu captions, key strokes, wheel events and
// scrollbars, then reads the outcome back from the current project, the menu items and the
// widgets. The fixture supplies the window as form, its project through project(), and the helpers
// that lay strokes and pick menu items. An answer to a modal dialog has to be arranged before the
// command that opens it, because the command returns only when the dialog has closed. Tests that
// press keys first show and activate the window and wait until it is active.
TEST_F(Commands, FinishCancelRemoveAndRender)
{
    // With nothing pending, finishing must not add an empty stroke to the finished list. The same
    // holds for the second call below: Stroke(10, true) has already finished its text, so the
    // count stays at 1.
    Context("Finish Text");
    EXPECT_TRUE(project().GetArrayList().empty());
    Stroke(10, true);
    Context("Finish Text");
    EXPECT_EQ(project().GetArrayList().size(), 1u);

    // The finished list now starts at x = 10, 20 and 30. Removal takes from the end: the first one
    // drops 30 and leaves 20 last, the second drops 20 and leaves 10.
    Stroke(20, true);
    Stroke(30, true);
    Context("Remove Last Finished Text");
    ASSERT_EQ(project().GetArrayList().size(), 2u);
    EXPECT_EQ(project().GetArrayList().back().front().GetX(), 20);
    Context("Remove Last Finished Text");
    EXPECT_EQ(project().GetArrayList().back().front().GetX(), 10);

    // A stroke laid with false stays pending. Rendering empties the finished list into the bitmap
    // but must leave this one in GetArray(), still open to finishing or cancelling.
    Stroke(40, false);
    Context("Render All Finished Texts to Image");
    EXPECT_TRUE(project().GetArrayList().empty());
    EXPECT_EQ(project().GetArray().size(), 1u);
    // InkBounds gives an empty QRect for a bitmap that is white all over, so any other result
    // shows that glyphs reached the image.
    EXPECT_NE(InkBounds(project().GetBitmap(), qRgb(255, 255, 255)), QRect());
    // No finished text is left here, so this removal meets an empty list. The pending stroke goes
    // with the cancel that follows.
    Context("Remove Last Finished Text");
    Context("Cancel Text");
    EXPECT_TRUE(project().GetArray().empty());
}

// The "Edit" menu's items name the step they would take back or make again, and answer to the standard keys.
TEST_F(Commands, UndoAndRedoFromTheEditMenuAndTheKeys)
{
    // Qt delivers shortcuts only to the active window, so key clicks sent before activation would
    // trigger nothing.
    form->show();
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    // The items belong to the main window, not to the project, so these pointers stay good after
    // "New" below and show the new project's history.
    auto* undo = form->findChild<QAction*>(QStringLiteral("undoItem"));
    auto* redo = form->findChild<QAction*>(QStringLiteral("redoItem"));
    ASSERT_TRUE(undo && redo);
    EXPECT_FALSE(undo->isEnabled());
    EXPECT_FALSE(redo->isEnabled());

    // This makes two history steps, finishing and then rendering. Undoing once takes back only the
    // render: the stroke returns to the finished list, the bitmap is white again, and the captions
    // move on to "Finish Text" for undo and "Render" for redo.
    Stroke(50, true);
    Context("Render All Finished Texts to Image");
    const QImage rendered = project().GetBitmap();
    EXPECT_TRUE(undo->isEnabled());
    EXPECT_EQ(undo->text(), QStringLiteral("&Undo Render"));
    QTest::keyClick(form.get(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(project().GetArrayList().size(), 1u);
    EXPECT_EQ(InkBounds(project().GetBitmap(), qRgb(255, 255, 255)), QRect());
    EXPECT_EQ(undo->text(), QStringLiteral("&Undo Finish Text"));
    EXPECT_EQ(redo->text(), QStringLiteral("&Redo Render"));
    // Each round redoes the render with one of the two keys and undoes it at the end, so the
    // second key has a step to redo as well. After the loop both an undo and a redo step remain,
    // which the new project must then clear.
    for (const QKeyCombination redoKey : {Qt::CTRL | Qt::SHIFT | Qt::Key_Z, Qt::CTRL | Qt::Key_Y}) {
        QTest::keyClick(form.get(), redoKey.key(), redoKey.keyboardModifiers());
        EXPECT_EQ(project().GetBitmap(), rendered);
        EXPECT_TRUE(project().GetArrayList().empty());
        EXPECT_FALSE(redo->isEnabled());
        undo->trigger();
    }

    // A new project starts with an empty history.
    AnswerMessageBox("Discard");
    AcceptNewDialog(300, 200);
    File("New");
    EXPECT_FALSE(undo->isEnabled());
    EXPECT_FALSE(redo->isEnabled());
    EXPECT_EQ(undo->text(), QStringLiteral("&Undo"));
}

// The standard keys open what the "File" menu opens; Quit asks as closing does.
TEST_F(Commands, StandardKeysReachTheFileCommands)
{
    form->show();
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    const struct {
        QKeyCombination key;
        const char* window;
    } cases[] = {
        {Qt::CTRL | Qt::Key_N, "Create Project"},
        {Qt::CTRL | Qt::Key_O, "Open Image"},
        // A new picture has no file yet: Save asks for one.
        {Qt::CTRL | Qt::Key_S, "Save As"},
        {Qt::CTRL | Qt::SHIFT | Qt::Key_S, "Save As"},
    };
    for (const auto& [key, window] : cases) {
        QString opened;
        // The handler has to be in place before the key click, which returns only after the dialog
        // is closed. Rejecting the dialog leaves the project as it was for the next case.
        WhenModalAppears([&opened](QWidget* modal) {
            opened = modal->windowTitle();
            qobject_cast<QDialog*>(modal)->reject();
        });
        // The dialog of the previous round took the activation, so the main window must get it
        // back before the next shortcut can reach it.
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
        QTest::keyClick(form.get(), key.key(), key.keyboardModifiers());
        EXPECT_EQ(opened, QString::fromLatin1(window));
    }

    // An unsaved stroke gives Quit a reason to ask. Answering "Cancel" must leave the window open.
    Stroke(40, false);
    QString question;
    AnswerMessageBox("Cancel", &question);
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    QTest::keyClick(form.get(), Qt::Key_Q, Qt::ControlModifier);
    EXPECT_EQ(question, QStringLiteral("Save changes to the picture?"));
    EXPECT_TRUE(form->isVisible());
}

// The zoom keys step through the usual percentages about the middle of the drawing
// area, Fit shows the whole canvas; the status bar shows the zoom.
TEST_F(Commands, ZoomKeysAndTheStatusBar)
{
    form->show();
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    auto* label = form->findChild<QLabel*>(QStringLiteral("zoomLabel"));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), QStringLiteral("100%"));
    const QPoint centre = form->GetDrawingArea()->rect().center();
    // The canvas point under the middle at 100% is the reference for every step below, so drift
    // that adds up over several steps shows too.
    const QPoint underCentre = project().GetView().ToCanvas(centre);
    // The order matters, as each key starts from the zoom the one before it left: 100, 150, 200,
    // 150, 100, 67 and back to 100.
    const struct {
        QKeyCombination key;
        const char* shown;
    } cases[] = {
        {Qt::CTRL | Qt::Key_Plus, "150%"},  {Qt::CTRL | Qt::Key_Equal, "200%"}, {Qt::CTRL | Qt::Key_Minus, "150%"},
        {Qt::CTRL | Qt::Key_Minus, "100%"}, {Qt::CTRL | Qt::Key_Minus, "67%"},  {Qt::CTRL | Qt::Key_0, "100%"},
    };
    for (const auto& [key, shown] : cases) {
        QTest::keyClick(form->GetDrawingArea(), key.key(), key.keyboardModifiers());
        EXPECT_EQ(label->text(), QString::fromLatin1(shown));
        // Canvas points are whole pixels, so rounding is allowed for: one pixel off in x and one
        // in y still pass.
        EXPECT_LE((project().GetView().ToCanvas(centre) - underCentre).manhattanLength(), 2) << shown;
    }
    QTest::keyClick(form->GetDrawingArea(), Qt::Key_9, Qt::ControlModifier);
    const QRect canvas = project().GetView().ToDrawingArea(QRect(0, 0, 300, 200));
    const QRect area = form->GetDrawingArea()->rect();
    EXPECT_TRUE(area.contains(canvas));
    // Fitting means that the tighter direction is filled, give or take a pixel. In an area of 600
    // × 500 the 300 × 200 canvas would fit at zoom 2 as 600 × 400, filling the width only.
    EXPECT_TRUE(canvas.width() >= area.width() - 1 || canvas.height() >= area.height() - 1);
    EXPECT_LE(std::abs(canvas.center().x() - area.center().x()), 1);
    EXPECT_EQ(label->text(), QStringLiteral("%1%").arg(qRound(project().GetView().GetZoom() * 100)));
}

// Ctrl+wheel zooms about the pointer; the wheel scrolls up and down, Shift+wheel
// sideways; the scrollbars follow and move the same view as right-dragging.
TEST_F(Commands, WheelAndScrollbarsMoveTheView)
{
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    DrawingArea* area = form->GetDrawingArea();
    // Qt counts a wheel turn in eighths of a degree, and a usual notch is 15 degrees, hence 120
    // per notch. Positive notches turn the wheel away from the user.
    auto wheel = [area](QPoint at, int notches, Qt::KeyboardModifiers modifiers) {
        QWheelEvent event(at, area->mapToGlobal(at), QPoint(), QPoint(0, notches * 120), Qt::NoButton, modifiers,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(area, &event);
    };
    const QPoint pointer(70, 50);
    const QPoint under = project().GetView().ToCanvas(pointer);
    // Two notches go from 100% over 150% to 200%, and one back gives 150%. The canvas point under
    // the pointer must not move at all.
    wheel(pointer, 2, Qt::ControlModifier);
    EXPECT_EQ(project().GetView().GetZoom(), 2.0);
    EXPECT_EQ(project().GetView().ToCanvas(pointer), under);
    wheel(pointer, -1, Qt::ControlModifier);
    EXPECT_EQ(project().GetView().GetZoom(), 1.5);

    auto* horizontal = form->findChild<QScrollBar*>(QStringLiteral("horizontalScroll"));
    auto* vertical = form->findChild<QScrollBar*>(QStringLiteral("verticalScroll"));
    const QPoint before(project().GetX(), project().GetY());
    // A scrollbar's value is the negated view offset: scrolling right or down raises the value and
    // moves the canvas left or up.
    EXPECT_EQ(QPoint(horizontal->value(), vertical->value()), -before);
    wheel(pointer, -1, Qt::NoModifier);
    // One notch scrolls the system's number of lines times the bar's single step. With 3 lines and
    // a step of 20, y falls by 60 and the vertical value rises by 60.
    const int step = QApplication::wheelScrollLines() * vertical->singleStep();
    EXPECT_EQ(QPoint(project().GetX(), project().GetY()), before - QPoint(0, step));
    EXPECT_EQ(vertical->value(), step - before.y());
    wheel(pointer, -1, Qt::ShiftModifier);
    EXPECT_EQ(project().GetX(), before.x() - QApplication::wheelScrollLines() * horizontal->singleStep());
    EXPECT_EQ(horizontal->value(), -project().GetX());

    // Now the other direction: setting the bars must move the view, with the same negated relation
    // afterwards.
    horizontal->setValue(horizontal->value() + 30);
    vertical->setValue(vertical->value() - 20);
    EXPECT_EQ(horizontal->value(), -project().GetX());
    EXPECT_EQ(vertical->value(), -project().GetY());
    // Panning past the canvas widens the range rather than stopping the view.
    project().Move(0, 0);
    const int far = horizontal->minimum() - 500;
    horizontal->setValue(far);
    EXPECT_EQ(horizontal->minimum(), horizontal->value());
}

// Enter finishes and Escape cancels the pending text while the drawing area has the focus.
TEST_F(Commands, EnterFinishesAndEscapeCancelsInTheDrawingArea)
{
    form->show();
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    // The drawing area must have the focus as soon as the window is active, without a click, or
    // the keys would not act on the text.
    ASSERT_EQ(QApplication::focusWidget(), form->GetDrawingArea());
    Click(10);
    QTest::keyClick(form->GetDrawingArea(), Qt::Key_Return);
    EXPECT_EQ(project().GetArrayList().size(), 1u);
    EXPECT_TRUE(project().GetArray().empty());
    // The count staying at 1 shows that Escape dropped the second text instead of finishing it.
    Click(20);
    QTest::keyClick(form->GetDrawingArea(), Qt::Key_Escape);
    EXPECT_TRUE(project().GetArray().empty());
    EXPECT_EQ(project().GetArrayList().size(), 1u);
}

// "Text" and "Properties" belong to the main window: transient for it as windows
// of their own, or, with "Tool Windows Docked", inside it, taking room from the
// drawing area; the choice holds for new projects and the next start.
TEST_F(Commands, ToolWindowsDockIntoTheMainWindowAndBack)
{
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    // Looked up afresh on each call, because "New" and a new main window bring other tool windows
    // and stored pointers would be stale.
    const auto toolWindows = [this] {
        return std::array<QWidget*, 2>{SettingsWindowOf(project()), TextWindowOf(project())};
    };
    const auto expectOwnWindows = [&](const char* when) {
        for (QWidget* window : toolWindows()) {
            EXPECT_TRUE(window->isWindow()) << when;
            EXPECT_TRUE(window->isVisible()) << when;
            ASSERT_NE(window->windowHandle(), nullptr) << when;
            EXPECT_EQ(window->windowHandle()->transientParent(), form->windowHandle()) << when;
        }
    };
    // window() gives the top-level widget that holds the tool window, which is the main window
    // itself once docked.
    const auto expectDocked = [&](const char* when) {
        for (QWidget* window : toolWindows()) {
            EXPECT_EQ(window->window(), form.get()) << when;
            EXPECT_TRUE(window->isVisible()) << when;
        }
    };
    auto* docked = form->findChild<QAction*>(QStringLiteral("toolWindowsDockedItem"));
    ASSERT_NE(docked, nullptr);
    EXPECT_FALSE(docked->isChecked());
    expectOwnWindows("at the start");

    docked->trigger();
    expectDocked("docked");
    // Lets the pending layout events run, so that the geometry compared below is the settled one.
    QTest::qWait(0);
    // Both rectangles are brought into the main window's coordinates, since widgets with different
    // parents cannot be compared directly.
    const auto inForm = [this](QWidget* widget) { return QRect(widget->mapTo(form.get(), QPoint(0, 0)), widget->size()); };
    for (QWidget* window : toolWindows()) {
        EXPECT_FALSE(inForm(window).intersects(inForm(form->GetDrawingArea()))) << "the drawing area makes room";
        EXPECT_TRUE(form->rect().contains(inForm(window)));
    }
    AcceptNewDialog(300, 200);
    File("New");
    expectDocked("a new project");

    // The old window is destroyed before the next is made, as at a real restart, so the choice can
    // only come from the settings. The docked pointer dies with it and is fetched again below.
    form.reset();
    AcceptNewDialog(300, 200);
    form = std::make_unique<Form1>();
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    docked = form->findChild<QAction*>(QStringLiteral("toolWindowsDockedItem"));
    EXPECT_TRUE(docked->isChecked());
    expectDocked("the next start");

    docked->trigger();
    expectOwnWindows("undocked");
    EXPECT_FALSE(QSettings().value(SettingsKeys::kToolWindowsDocked).toBool());
}

// "Help" → "Keyboard Shortcuts" lists every command that has keys, with all its
// keys, as the actions themselves carry them; "About Zandrel" names the version.
TEST_F(Commands, HelpListsEveryShortcutAndTheVersion)
{
    std::map<QString, QString> expected;
    // A std::function, because the lambda calls itself for submenus, which a plain auto lambda
    // cannot do by name.
    const std::function<void(const QList<QAction*>&)> collect = [&](const QList<QAction*>& actions) {
        for (const QAction* action : actions) {
            // An item that opens a submenu is no command itself; only the items inside it count.
            if (action->menu()) {
                collect(action->menu()->actions());
                continue;
            }
            QStringList keys;
            for (const QKeySequence& key : action->shortcuts())
                keys << key.toString(QKeySequence::NativeText);
            if (!keys.isEmpty())
                expected[QString(action->text()).remove(QLatin1Char('&'))] = keys.join(QStringLiteral(" or "));
        }
    };
    collect(form->menuBar()->actions());
    std::map<QString, QString> listed;
    // Counted apart from the map, which would merge two rows of the same name; comparing rows with
    // the map's size reveals a command listed twice.
    int rows = 0;
    WhenModalAppears([&](QWidget* dialog) {
        auto* table = dialog->findChild<QTableWidget*>(QStringLiteral("shortcutsTable"));
        ASSERT_NE(table, nullptr);
        rows = table->rowCount();
        for (int row = 0; row < rows; ++row)
            listed[table->item(row, 0)->text()] = table->item(row, 1)->text();
        qobject_cast<QDialog*>(dialog)->reject();
    });
    form->findChild<QAction*>(QStringLiteral("shortcutsItem"))->trigger();
    EXPECT_EQ(listed, expected);
    EXPECT_EQ(rows, int(expected.size())) << "each command once";
    EXPECT_EQ(listed[QStringLiteral("Finish Text")], QStringLiteral("Return or Enter"));
    // Only the start is compared, since a platform may give Undo more than one key.
    EXPECT_TRUE(listed[QStringLiteral("Undo")].startsWith(QKeySequence(QKeySequence::Undo).toString(QKeySequence::NativeText)));
    // Without a lower bound, two empty maps would also be equal and the test would prove nothing.
    EXPECT_GE(rows, 15);

    QString about;
    WhenMessageBoxAppears([&about](const QString& text) { about = text; });
    form->findChild<QAction*>(QStringLiteral("aboutItem"))->trigger();
    EXPECT_TRUE(about.contains(QStringLiteral(ZANDREL_VERSION))) << qPrintable(about);
    EXPECT_TRUE(about.contains(QStringLiteral("GNU General Public License, version 3 or"))) << qPrintable(about);
}

} // namespace
} // namespace Zandrel
