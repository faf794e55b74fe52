// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/Form1.h"
#include "engine/project/TProject.h"
#include "platform/io/Bitmap.h"
#include "platform/widgets/DrawingArea.h"
#include "support/EngineFixtures.h"
#include "support/Modal.h"
#include "support/WindowsOf.h"
#include "tools/FormSetup.h"
#include "tools/FormText.h"

#include <QAbstractButton>
#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

namespace Zandrel {
namespace {

using namespace Testing;

// The item of the "File" menu whose caption, without its mnemonic mark, is the one given.
QAction* FileMenuItem(Form1& form, const QString& caption)
{
    // The File menu is found by position, as the first entry of the menu bar. Only the ampersand
    // is stripped, so a caption passed in must still carry its ellipsis character: "Save
    // &Project…" is found as "Save Project…", not as "Save Project".
    const QList<QAction*> menus = form.menuBar()->actions();
    for (QAction* item : menus.front()->menu()->actions())
        if (QString(item->text()).remove(QLatin1Char('&')) == caption)
            return item;
    return nullptr;
}

// A separator becomes "-", so the expected lists pin the grouping of a menu as well as its order.
// Ampersands are kept, which pins the mnemonics too.
QStringList Captions(const QList<QAction*>& items)
{
    QStringList captions;
    for (const QAction* item : items)
        captions << (item->isSeparator() ? QStringLiteral("-") : item->text());
    return captions;
}

// grab() renders the widget itself instead of reading the screen, so a window lying above it does
// not matter and pixel coordinates count from the drawing area's own corner.
QImage Screenshot(Form1& form)
{
    return form.GetDrawingArea()->grab().toImage();
}

TEST(Startup, MenusCarryTheirCaptionsInOrder)
{
    // The answer to the New dialog is armed before the form is built, because the constructor
    // opens that dialog modally and does not return until it is closed.
    CancelNewDialog();
    Form1 form;
    const QList<QAction*> menus = form.menuBar()->actions();
    EXPECT_EQ(Captions(menus), QStringList({"&File", "&Edit", "&View", "&Stroke", "&Help"}));
    // Stops the test here if a menu is missing, since the indexes below would otherwise run past
    // the end of the list.
    ASSERT_EQ(menus.size(), 5);
    EXPECT_EQ(Captions(menus[0]->menu()->actions()), QStringList({"&New", "&Open Image", "Open &Recent", "-", "&Save", "Save &As", "&Export Vector…", "-",
                                                                    "Save &Project…", "Open Pro&ject…", "-", "&Quit"}));
    EXPECT_EQ(Captions(menus[1]->menu()->actions()), QStringList({"&Undo", "&Redo"}));
    // One list serves both the Stroke menu and the context menu further down, so the two must
    // offer the same commands in the same order.
    const QStringList strokeCommands = {"&Finish Text", "&Cancel Text", "-", "&Render All Finished Texts to Image",
                                        "Remove &Last Finished Text"};
    EXPECT_EQ(Captions(menus[2]->menu()->actions()),
              QStringList({"Zoom &In", "Zoom &Out", "&Actual Size", "&Fit", "-", "&Properties", "&Text",
                           "Tool &Windows Docked"}));
    EXPECT_EQ(Captions(menus[3]->menu()->actions()), strokeCommands);
    EXPECT_EQ(Captions(menus[4]->menu()->actions()), QStringList({"&Keyboard Shortcuts", "&About Zandrel"}));
    EXPECT_EQ(Captions(form.GetContextMenu()->actions()), strokeCommands);
}

TEST(Startup, CancelledDialogGivesAMainWindowWhereOnlyNewActs)
{
    CancelNewDialog();
    Form1 form;
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    EXPECT_EQ(form.GetProject(), nullptr);
    EXPECT_EQ(Screenshot(form).pixel(5, 5), qRgb(128, 128, 128));

    DrawingArea* area = form.GetDrawingArea();
    // With no project, presses and moves must not even be recorded: the buttons stay up and the
    // position stays at its start, (0, 0).
    QTest::mousePress(area, Qt::LeftButton, {}, QPoint(10, 10));
    QTest::mouseMove(area, QPoint(80, 80));
    QTest::mouseRelease(area, Qt::LeftButton, {}, QPoint(80, 80));
    QTest::mousePress(area, Qt::RightButton, {}, QPoint(20, 20));
    QTest::mouseRelease(area, Qt::RightButton, {}, QPoint(20, 20));
    EXPECT_FALSE(form.GetMouse().GetLMB());
    EXPECT_FALSE(form.GetMouse().GetRMB());
    EXPECT_EQ(form.GetMouse().GetPosition(), QPoint(0, 0));
    EXPECT_FALSE(form.GetContextMenu()->isVisible());
    for (QAction* item : form.GetContextMenu()->actions())
        item->trigger();
    // No answer is armed for these two, so they must return without opening a modal dialog, which
    // would wait here for input.
    FileMenuItem(form, QStringLiteral("Save As"))->trigger();
    FileMenuItem(form, QStringLiteral("Open Image"))->trigger();
    EXPECT_EQ(form.GetProject(), nullptr);

    AcceptNewDialog();
    FileMenuItem(form, QStringLiteral("New"))->trigger();
    ASSERT_NE(form.GetProject(), nullptr);
    EXPECT_EQ(form.GetProject()->GetBitmap().size(), QSize(1600, 1200));
}

// A picture named on the command line is opened instead of asking; one that cannot be opened is not.
TEST(Startup, StartsOnThePictureGivenOrAsksWhenItCannotBeOpened)
{
    QTemporaryDir folder;
    const QString picture = folder.filePath(QStringLiteral("given.png"));
    // An odd size that matches neither the dialog's 1600 by 1200 nor the 200 by 100 used below, so
    // the canvas size alone tells where the project came from.
    QImage image(321, 123, QImage::Format_RGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(picture));
    {
        // Nothing is armed to answer a dialog here, so this line also checks that an openable
        // picture is taken without asking.
        Form1 form(picture);
        ASSERT_NE(form.GetProject(), nullptr);
        EXPECT_EQ(form.GetProject()->GetBitmap().size(), QSize(321, 123));
        EXPECT_FALSE(form.GetProject()->IsModified());
    }
    // One path does not exist and the other exists but is a folder, so a mere check for existence
    // would not be enough to pass.
    for (const QString& unopenable : {folder.filePath(QStringLiteral("missing.png")), folder.path()}) {
        AcceptNewDialog(200, 100);
        Form1 form(unopenable);
        ASSERT_NE(form.GetProject(), nullptr) << qPrintable(unopenable);
        EXPECT_EQ(form.GetProject()->GetBitmap().size(), QSize(200, 100));
    }
}

TEST(Startup, EveryNewDialogStartsAt1600By1200)
{
    std::vector<QSize> shown;
    // Arms an answer for one dialog only, so it is called again before each one. The size is
    // captured by value because the inner function runs after this call has returned; the values
    // are recorded before they are overwritten.
    auto recordAndAccept = [&shown](int width, int height) {
        WhenModalAppears([&shown, width, height](QWidget* dialog) {
            auto* widthField = dialog->findChild<QSpinBox*>(QStringLiteral("numericUpDown1"));
            auto* heightField = dialog->findChild<QSpinBox*>(QStringLiteral("numericUpDown2"));
            shown.emplace_back(widthField->value(), heightField->value());
            widthField->setValue(width);
            heightField->setValue(height);
            QTest::keyClick(dialog, Qt::Key_Return);
        });
    };
    recordAndAccept(300, 200);
    Form1 form;
    ASSERT_NE(form.GetProject(), nullptr);
    // QPointer turns null when its window is deleted, so the checks below can accept an old window
    // that is either gone or merely hidden.
    QPointer<FormSetup> oldSetup = SettingsWindowOf(*form.GetProject());
    QPointer<FormText> oldText = TextWindowOf(*form.GetProject());
    // Moves the first project's view away from its origin, so that the zero expected below belongs
    // to the new project and is not a leftover.
    form.GetProject()->Move(40, 40);

    // Takes the largest width with the smallest height, and follows a project of 300 by 200 whose
    // size the second dialog must not offer again.
    recordAndAccept(10000, 1);
    form.menuItem9_Click();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0], QSize(1600, 1200));
    EXPECT_EQ(shown[1], QSize(1600, 1200));
    EXPECT_EQ(form.GetProject()->GetBitmap().size(), QSize(10000, 1));
    EXPECT_EQ(form.GetProject()->GetX(), 0);
    EXPECT_TRUE(oldSetup.isNull() || !oldSetup->isVisible());
    EXPECT_TRUE(oldText.isNull() || !oldText->isVisible());
    // The tool windows come with the main window.
    EXPECT_FALSE(SettingsWindowOf(*form.GetProject())->isVisible());
    form.show();
    EXPECT_TRUE(SettingsWindowOf(*form.GetProject())->isVisible());
    EXPECT_TRUE(TextWindowOf(*form.GetProject())->isVisible());
}

// A typed number beyond a limit becomes that limit.
TEST(Startup, TypedSizesBeyondTheLimitsBecomeTheLimits)
{
    struct Typed {
        const char* width;
        const char* height;
        QSize canvas;
    };
    // The first case goes past both ends, so 20000 becomes 10000 and 0 becomes 1; the second lies
    // inside the limits and must come through unchanged.
    for (const Typed& typed : {Typed{"20000", "0", {10000, 1}}, Typed{"640", "480", {640, 480}}}) {
        WhenModalAppears([typed](QWidget* dialog) {
            // Declared outside the loop so that it still points at the height field afterwards.
            // Return then goes to the field typed into last.
            QSpinBox* field = nullptr;
            for (const auto& [name, text] : {std::pair{"numericUpDown1", typed.width}, std::pair{"numericUpDown2", typed.height}}) {
                field = dialog->findChild<QSpinBox*>(QString::fromLatin1(name));
                field->setFocus();
                // Without the selection the digits would be inserted into the number already shown
                // instead of replacing it.
                field->selectAll();
                QTest::keyClicks(field, QString::fromLatin1(text));
            }
            QTest::keyClick(field, Qt::Key_Return);
        });
        Form1 form;
        ASSERT_NE(form.GetProject(), nullptr);
        EXPECT_EQ(form.GetProject()->GetBitmap().size(), typed.canvas) << typed.width << " × " << typed.height;
    }
}

TEST(Startup, EscapeCancelsTheDialogAndKeepsTheProject)
{
    AcceptNewDialog(300, 200);
    Form1 form;
    // Comparing the pointer later shows that the same project object stayed, not an equal one made
    // anew.
    TProject* before = form.GetProject();
    WhenModalAppears([](QWidget* dialog) { QTest::keyClick(dialog, Qt::Key_Escape); });
    form.menuItem9_Click();
    EXPECT_EQ(form.GetProject(), before);
}

TEST(Startup, CanvasTooLargeForMemoryIsReportedAndTheProjectStays)
{
    AcceptNewDialog(300, 200);
    Form1 form;
    form.show();
    TProject* before = form.GetProject();
    SetText(*before, QStringLiteral("kept"));

    QString message;
    // Lowered only once the first project exists, and put back with -1 before the first
    // expectation, so the limit touches just this one request, a canvas of 100,000,000 pixels.
    SetBitmapAllocationLimitForTesting(100 * 1000 * 1000);
    // Two answers are armed in the order the windows come: the New dialog first, then the message
    // box that reports the failure.
    AcceptNewDialog(10000, 10000);
    WhenMessageBoxAppears([&message](const QString& text) { message = text; });
    form.menuItem9_Click();
    SetBitmapAllocationLimitForTesting(-1);

    EXPECT_TRUE(message.contains(QStringLiteral("10000 × 10000"))) << qPrintable(message);
    EXPECT_EQ(form.GetProject(), before);
    EXPECT_EQ(Text(*before), QStringLiteral("kept"));
    EXPECT_TRUE(SettingsWindowOf(*before)->isVisible());
}

// The drawing area and its scrollbars share the client area between them, whatever its size.
TEST(Startup, DrawingAreaFollowsTheClientArea)
{
    AcceptNewDialog(300, 200);
    Form1 form;
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    auto* horizontal = form.findChild<QScrollBar*>(QStringLiteral("horizontalScroll"));
    auto* vertical = form.findChild<QScrollBar*>(QStringLiteral("verticalScroll"));
    for (const QSize& size : {QSize(200, 150), QSize(500, 400), QSize(1200, 900)}) {
        form.resize(size);
        // Lets the resize and the layout it causes take effect before the geometry is read.
        QApplication::processEvents();
        const QRect client = form.centralWidget()->rect();
        const QRect area = form.GetDrawingArea()->geometry();
        EXPECT_EQ(area.topLeft(), client.topLeft());
        // What the drawing area leaves free: the width goes to the vertical scrollbar, the height
        // to the horizontal one.
        const QSize corner = client.size() - area.size();
        // QRect's bottomLeft() is the last row inside the rectangle, hence the extra pixel: an
        // area 130 high from 0 ends at row 129 and the scrollbar starts at 130.
        EXPECT_EQ(horizontal->geometry(), QRect(area.bottomLeft() + QPoint(0, 1), QSize(area.width(), corner.height())));
        EXPECT_EQ(vertical->geometry(), QRect(area.topRight() + QPoint(1, 0), QSize(corner.width(), area.height())));
        EXPECT_GT(horizontal->height(), 0);
    }
    // Taken at the last size, 1200 by 900, which is larger than the 300 by 200 canvas: the upper
    // left shows white canvas and the lower right corner the grey around it.
    const QImage shot = Screenshot(form);
    EXPECT_EQ(shot.pixel(10, 10), qRgb(255, 255, 255));
    EXPECT_EQ(shot.pixel(shot.width() - 1, shot.height() - 1), qRgb(128, 128, 128));
}

TEST(Startup, NewProjectDialogLayout)
{
    // The checks run inside the handler because the dialog exists only while the form's
    // constructor is waiting for it.
    WhenModalAppears([](QWidget* dialog) {
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Create Project"));
        EXPECT_EQ(dialog->focusWidget(), dialog->findChild<QSpinBox*>(QStringLiteral("numericUpDown1")));
        EXPECT_FALSE(dialog->windowFlags() & Qt::WindowCloseButtonHint);
        for (const QWidget* control : dialog->findChildren<QWidget*>()) {
            // A label or button narrower than its size hint would cut its caption off.
            if (qobject_cast<const QLabel*>(control) || qobject_cast<const QAbstractButton*>(control)) {
                EXPECT_LE(control->sizeHint().width(), control->width()) << qPrintable(control->objectName());
            }
        }
        auto* width = dialog->findChild<QSpinBox*>(QStringLiteral("numericUpDown1"));
        width->setValue(0);
        EXPECT_EQ(width->value(), 1);
        width->setValue(20000);
        EXPECT_EQ(width->value(), 10000);
        // Closes the dialog so that the constructor can return, leaving no project.
        QTest::keyClick(dialog, Qt::Key_Escape);
    });
    Form1 form;
    EXPECT_EQ(form.GetProject(), nullptr);
}

} // namespace
} // namespace Zandrel
