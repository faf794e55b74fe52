// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/project/TProject.h"
#include "support/Controls.h"
#include "support/EngineFixtures.h"
#include "tools/FormSetup.h"
#include "tools/FormText.h"
#include "tools/ToolWindows.h"

#include <QEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTest>
#include <QTextCursor>

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

// The tool windows as windows: their captions, who closes them, the text box.
namespace Zandrel {
namespace {

using namespace Testing;

TEST(ToolWindows, NoCaptionIsClipped)
{
    auto project = MakeProject(10, 10);
    const ProjectWindows windows(*project);
    // The size hint is the width a caption needs in the current font and style, so a control
    // narrower than that would clip it. The object name in the message tells which one.
    for (const QWidget* control : windows.Settings()->findChildren<QWidget*>()) {
        if (qobject_cast<const QLabel*>(control) || qobject_cast<const QRadioButton*>(control)) {
            EXPECT_LE(control->sizeHint().width(), control->width()) << qPrintable(control->objectName());
        }
    }
}

// A close asked from outside is passed on, for the owner to hide the window.
TEST(ToolWindows, OnlyTheProjectClosesThemSettingsFirst)
{
    auto project = MakeProject(10, 10);
    ProjectWindows windows(*project);
    FormSetup* setup = windows.Settings();
    FormText* text = windows.Text();
    // The close button must be there although close() is refused below: it is how the user asks
    // the owner to hide the window.
    EXPECT_TRUE(setup->windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_TRUE(text->windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(text->windowFlags() & Qt::WindowMinMaxButtonsHint);

    int asked = 0;
    for (ToolWindow* window : std::initializer_list<ToolWindow*>{setup, text})
        QObject::connect(window, &ToolWindow::CloseAsked, [&asked] { ++asked; });
    // close() returns false because the window refuses the event. It stays visible and only emits
    // CloseAsked, once for each window, which gives the count of two.
    EXPECT_FALSE(setup->close());
    EXPECT_FALSE(text->close());
    EXPECT_EQ(asked, 2);
    EXPECT_TRUE(setup->isVisible());
    EXPECT_TRUE(text->isVisible());

    std::vector<QString> hidden;
    // Notes the object names of watched windows in the order they are hidden. It holds a reference
    // to the vector, which is declared before it and so outlives it.
    struct Recorder : QObject {
        std::vector<QString>& order;
        explicit Recorder(std::vector<QString>& o) : order(o) {}
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            if (event->type() == QEvent::Hide)
                order.push_back(watched->objectName());
            // Returning false lets the event go on to the window; the filter only listens.
            return false;
        }
    } recorder(hidden);
    // Installed after the refused closes, so the list holds only what Close() hides.
    setup->installEventFilter(&recorder);
    text->installEventFilter(&recorder);
    // Unlike close() on a window, this hides both, settings first. The windows still exist
    // afterwards, as the checks below read them.
    windows.Close();
    EXPECT_EQ(hidden, (std::vector<QString>{"FormSetup", "FormText"}));
    EXPECT_FALSE(setup->isVisible());
    EXPECT_FALSE(text->isVisible());
}

// Characters on the canvas do not come back with undo in the box; what the user
// types, also right after laying, lands where typed and can be undone.
TEST(ToolWindows, TextBoxUndoBringsBackTypingButNotCharactersOnTheCanvas)
{
    auto project = MakeProject(100, 100);
    const ProjectWindows windows(*project);
    auto* box = Control<QPlainTextEdit>(windows.Text(), "richTextBox1");
    box->setFocus();
    QTest::keyClicks(box, QStringLiteral("Hello"));
    // Each call lays one character, so "H" and "e" leave the text and "llo" remains to be laid.
    project->AddToArray(10, 10);
    project->AddToArray(30, 10);
    // Typed at once after laying, when the box may still have to drop the laid characters; the "!"
    // must land behind "llo", not at a position counted in the old text.
    QTest::keyClicks(box, QStringLiteral("!"));
    EXPECT_EQ(box->toPlainText(), QStringLiteral("llo!"));
    QTest::keyClick(box, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(box->toPlainText(), QStringLiteral("llo"));
    // The first undo took back the "!". A second one must find nothing, or "He" would return to
    // the box while it is already on the canvas.
    QTest::keyClick(box, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(box->toPlainText(), QStringLiteral("llo"));

    // With no typing to follow, the box catches up with the project a little later, so the test
    // waits for "lo" instead of comparing at once.
    project->AddToArray(50, 10);
    EXPECT_TRUE(QTest::qWaitFor([box] { return box->toPlainText() == QStringLiteral("lo"); }))
        << "the box loses the characters taken once laying pauses";
    QTest::keyClick(box, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(box->toPlainText(), QStringLiteral("lo"));
}

// The box shows the project's text to lay and edits it: a text set in the project
// shows, and what is typed is what the project lays.
TEST(ToolWindows, TextBoxShowsAndEditsTheProjectsText)
{
    auto project = MakeProject(100, 100);
    // Set before the windows exist, so this covers a box that takes over a text already in the
    // project; the later SetText covers a change while it is open.
    SetText(*project, QStringLiteral("ab"));
    const ProjectWindows windows(*project);
    auto* box = Control<QPlainTextEdit>(windows.Text(), "richTextBox1");
    EXPECT_EQ(box->toPlainText(), QStringLiteral("ab"));
    box->setFocus();
    // The cursor need not stand behind the existing text, and "c" has to be appended to give
    // "abc".
    box->moveCursor(QTextCursor::End);
    QTest::keyClicks(box, QStringLiteral("c"));
    EXPECT_EQ(Text(*project), QStringLiteral("abc"));
    project->AddToArray(10, 10);
    EXPECT_EQ(project->GetArray().back().GetSymbol(), QStringLiteral("a"));
    SetText(*project, QStringLiteral("xyz"));
    EXPECT_EQ(box->toPlainText(), QStringLiteral("xyz"));
    // One character of "abc" has been laid by now. If the position carried over to the new text,
    // this would lay "y" and not "x".
    project->AddToArray(30, 10);
    EXPECT_EQ(project->GetArray().back().GetSymbol(), QStringLiteral("x")) << "a new text is laid from its start";
}

TEST(ToolWindows, TextBoxFillsTheTextWindowAfterEveryResize)
{
    auto project = MakeProject(10, 10);
    const ProjectWindows windows(*project);
    FormText* text = windows.Text();
    EXPECT_EQ(text->windowTitle(), QStringLiteral("Text"));
    auto* box = Control<QPlainTextEdit>(text, "richTextBox1");
    for (const QSize& size : {QSize(300, 100), QSize(800, 600), QSize(120, 90)}) {
        text->resize(size);
        // Compared with the size the window really has, not the one asked for, because a window
        // may be held to a minimum.
        EXPECT_EQ(box->geometry(), QRect(QPoint(0, 0), text->size()));
    }
}

} // namespace
} // namespace Zandrel
