// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/project/TProject.h"
#include "platform/widgets/DrawingArea.h"
#include "support/WindowsOf.h"
#include "tools/FormSetup.h"
#include "widgets/CommandsFixture.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QRadioButton>
#include <QTest>
#include <QUndoStack>
#include <QWindow>

#include <gtest/gtest.h>

#include <functional>

namespace Zandrel {
namespace {

using namespace Testing;

// Checks that what the main window shows about its picture keeps up with the project: the window
// title with its change mark, and the enabled state of the stroke commands in two menus. Two of
// the tests walk a table of steps, each an action followed by the state expected after it, all on
// one window. A step starts from what the steps before it left, including files saved on disk and
// the undo history, so the order of the rows matters. The title test without a picture builds a
// window of its own instead.
class PictureState : public Commands {
protected:
    // The title the platform is given, before it adds the program's name.
    QString Title() const { return form->windowHandle()->title(); }
    // Found by object name, so the name set in the window and this one must stay equal; findChild
    // returns null when nothing matches.
    QMenu* StrokeMenu() const { return form->findChild<QMenu*>(QStringLiteral("strokeMenu")); }
};

// The title names the picture's file, "Untitled" before it has one, with "*" while it is changed.
TEST_F(PictureState, TitleFollowsTheFileAndItsChanges)
{
    // The platform's window, which takes the title, without showing it.
    form->winId();
    struct Step {
        const char* what;
        std::function<void()> act;
        QString title;
    };
    // The saves here make the files that the last two rows open, so they must come first. The undo
    // row drops the star because it returns to the state last saved, and redo brings it back.
    const Step steps[] = {
        {"a new picture", [] {}, "Untitled"},
        {"drawn on", [this] { Click(10); }, "Untitled*"},
        {"saved as a project",
         [this] {
             // The answer is set up before the command, which does not return until its file
             // dialog is closed. Only "portrait" is typed, yet the title expected is
             // "portrait.zandrel", so this also covers the added extension.
             AnswerFileDialog("portrait", kProjects);
             File("Save Project…");
         },
         "portrait.zandrel"},
        {"drawn on again", [this] { Click(30); }, "portrait.zandrel*"},
        {"undone to the saved state", [this] { project().GetHistory()->undo(); }, "portrait.zandrel"},
        {"redone", [this] { project().GetHistory()->redo(); }, "portrait.zandrel*"},
        {"saved", [this] { File("Save"); }, "portrait.zandrel"},
        {"saved as an image",
         [this] {
             // From here the picture's file is the image, so the plain Save in the next row goes
             // to it with no file dialog to answer.
             AnswerFileDialog("portrait.png", kFilters[2]);
             File("Save As");
         },
         "portrait.png"},
        {"changed and saved to the same image", [this] { Click(50); File("Save"); }, "portrait.png"},
        {"a new picture again",
         [this] {
             AcceptNewDialog(300, 200);
             File("New");
         },
         "Untitled"},
        {"the project opened",
         [this] {
             AnswerFileDialog("portrait.zandrel", kProjects);
             File("Open Project…");
         },
         "portrait.zandrel"},
        {"the image opened",
         [this] {
             AnswerFileDialog("portrait.png", kFilters[1]);
             File("Open Image");
         },
         "portrait.png"},
    };
    for (const Step& step : steps) {
        step.act();
        EXPECT_EQ(Title(), step.title) << step.what;
        // The window's own modified flag is checked apart from the star in the title, as either
        // could fall out of step with the project.
        EXPECT_EQ(form->isWindowModified(), project().IsModified()) << step.what;
    }
}

TEST(PictureTitle, WithoutAPictureTheTitleIsTheProgramsAlone)
{
    // Set up before the window is made, because the window asks for a new picture as it starts.
    CancelNewDialog();
    Form1 form;
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    EXPECT_EQ(form.windowHandle()->title(), QString());
}

// The stroke commands are greyed out while they have nothing to act on, in the
// "Stroke" menu and the context menu alike, through drawing, the commands and undo.
TEST_F(PictureState, StrokeCommandsAreEnabledOnlyWithSomethingToActOn)
{
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    const QStringList pendingCommands = {"Finish Text", "Cancel Text"};
    const QStringList finishedCommands = {"Render All Finished Texts to Image", "Remove Last Finished Text"};
    // Kept for the whole test, which holds only while no step replaces the project and its history
    // with it.
    QUndoStack* history = project().GetHistory();
    struct Step {
        const char* what;
        std::function<void()> act;
        bool pending;
        bool finished;
    };
    // A click lays a pending glyph (true, false), Enter turns it into a finished text (false,
    // true), and another click gives both. Escape then drops only the pending one.
    const Step steps[] = {
        {"a new picture", [] {}, false, false},
        {"a click", [this] { Click(10); }, true, false},
        {"Enter", [this] { QTest::keyClick(form->GetDrawingArea(), Qt::Key_Return); }, false, true},
        {"undone", [history] { history->undo(); }, true, false},
        {"redone", [history] { history->redo(); }, false, true},
        {"another click", [this] { Click(40); }, true, true},
        {"Escape", [this] { QTest::keyClick(form->GetDrawingArea(), Qt::Key_Escape); }, false, true},
        {"the last finished removed", [this] { Context("Remove Last Finished Text"); }, false, false},
        {"the removal undone", [history] { history->undo(); }, false, true},
        {"rendered", [this] { Context("Render All Finished Texts to Image"); }, false, false},
        {"the rendering undone", [history] { history->undo(); }, false, true},
        {"a drag along the path",
         [this] {
             // In this spacing a press alone lays nothing, since the path has no direction yet;
             // the 23 moves from x = 30 to 250 give it one. The whole drag is a single undo step,
             // so one undo in the next row clears the pending stroke.
             SettingsWindowOf(project())->findChild<QRadioButton*>(QStringLiteral("spacingLetters"))->click();
             DrawingArea* area = form->GetDrawingArea();
             QTest::mousePress(area, Qt::LeftButton, {}, QPoint(20, 150));
             for (int x = 30; x <= 250; x += 10)
                 QTest::mouseMove(area, QPoint(x, 150));
             QTest::mouseRelease(area, Qt::LeftButton, {}, QPoint(250, 150));
         },
         true, true},
        {"the drag undone", [history] { history->undo(); }, false, true},
    };
    form->GetDrawingArea()->setFocus();
    for (const Step& step : steps) {
        step.act();
        for (QMenu* menu : {form->GetContextMenu(), StrokeMenu()}) {
            for (const QString& command : pendingCommands)
                EXPECT_EQ(Item(menu->actions(), command)->isEnabled(), step.pending)
                    << step.what << ": " << qPrintable(command);
            for (const QString& command : finishedCommands)
                EXPECT_EQ(Item(menu->actions(), command)->isEnabled(), step.finished)
                    << step.what << ": " << qPrintable(command);
        }
        // Checks the project itself against the row, which tells a step that did something else
        // from a menu that was not updated.
        EXPECT_EQ(!project().GetArray().empty(), step.pending) << step.what;
        EXPECT_EQ(!project().GetArrayList().empty(), step.finished) << step.what;
    }
}

} // namespace
} // namespace Zandrel
