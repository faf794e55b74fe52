// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/Form1.h"
#include "engine/project/TProject.h"
#include "platform/SettingsKeys.h"
#include "platform/widgets/ToolWindow.h"
#include "support/Modal.h"
#include "support/WindowsOf.h"
#include "tools/FormSetup.h"
#include "tools/FormText.h"

#include <QApplication>
#include <QDir>
#include <QDialog>
#include <QDockWidget>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <utility>

namespace Zandrel {
namespace {

using namespace Testing;

// Notes every tool window that is shown as a window of its own.
class ShownAsWindows : public QObject {
public:
    ShownAsWindows() { qApp->installEventFilter(this); }
    ~ShownAsWindows() override { qApp->removeEventFilter(this); }
    QStringList names;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* window = qobject_cast<ToolWindow*>(watched);
        if (event->type() == QEvent::Show && window && window->isWindow())
            names << window->objectName();
        return false;
    }
};

// The main window on a 300 × 200 project with "Tool Windows Docked" on, run in a folder of its own.
class DockedToolWindows : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        previousDirectory = QDir::currentPath();
        QDir::setCurrent(folder.path());
        QSettings().setValue(SettingsKeys::kToolWindowsDocked, true);
        AcceptNewDialog(300, 200);
        form = std::make_unique<Form1>();
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    }

    void TearDown() override { QDir::setCurrent(previousDirectory); }

    void File(const QString& caption)
    {
        for (QAction* item : form->menuBar()->actions().front()->menu()->actions())
            if (QString(item->text()).remove(QLatin1Char('&')) == caption)
                return item->trigger();
        ADD_FAILURE() << "no item " << qPrintable(caption);
    }

    // What was typed is let go.
    void DiscardChanges() const
    {
        if (form->GetProject()->IsModified())
            AnswerMessageBox(QStringLiteral("Discard"));
    }

    static void AnswerFileDialog(const QString& typed)
    {
        auto isFileDialog = [](QWidget* window) { return qobject_cast<QFileDialog*>(window) != nullptr; };
        WhenModalAppears(isFileDialog, [typed](QWidget* window) {
            auto* name = window->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            ASSERT_NE(name, nullptr);
            name->setText(typed);
            static_cast<QDialog*>(window)->accept();
        });
    }

    // Each dock holds the current project's tool window and nothing else, inside
    // the main window without a window of its own (one the window manager could
    // frame outside the dock); no tool window is a window of its own.
    void ExpectInTheirDocks(const QString& when) const
    {
        const std::pair<const char*, ToolWindow*> expected[] = {
            {"setupDock", SettingsWindowOf(*form->GetProject())},
            {"textDock", TextWindowOf(*form->GetProject())},
        };
        for (const auto& [name, window] : expected) {
            auto* dock = form->findChild<QDockWidget*>(QString::fromLatin1(name));
            ASSERT_NE(dock, nullptr) << name;
            EXPECT_TRUE(dock->isVisible()) << name << ' ' << qPrintable(when);
            EXPECT_EQ(dock->widget(), window) << name << ' ' << qPrintable(when);
            EXPECT_EQ(dock->findChildren<ToolWindow*>().size(), 1) << name << ' ' << qPrintable(when);
            EXPECT_TRUE(window->isVisible()) << name << ' ' << qPrintable(when);
            EXPECT_EQ(window->window(), form.get()) << name << ' ' << qPrintable(when);
            EXPECT_EQ(window->windowHandle(), nullptr) << name << ' ' << qPrintable(when);
        }
        for (QWidget* topLevel : QApplication::topLevelWidgets())
            EXPECT_EQ(qobject_cast<ToolWindow*>(topLevel), nullptr)
                << qPrintable(topLevel->objectName()) << ' ' << qPrintable(when);
    }

    // What is typed into "Text" is in the box and painted where the box is.
    void ExpectTypingShows(const QString& when) const
    {
        auto* box = TextWindowOf(*form->GetProject())->findChild<QPlainTextEdit*>(QStringLiteral("richTextBox1"));
        ASSERT_NE(box, nullptr);
        const QRect inForm(box->mapTo(form.get(), QPoint(0, 0)), box->size());
        ASSERT_TRUE(form->rect().contains(inForm)) << qPrintable(when);
        auto darkPixels = [this, &inForm] {
            const QImage shot = form->grab(inForm).toImage();
            int dark = 0;
            for (int y = 0; y < shot.height(); ++y)
                for (int x = 0; x < shot.width(); ++x)
                    dark += qGray(shot.pixel(x, y)) < 100;
            return dark;
        };
        const int before = darkPixels();
        box->setFocus();
        QTest::keyClicks(box, QStringLiteral("WWWW"));
        EXPECT_TRUE(box->toPlainText().endsWith(QStringLiteral("WWWW"))) << qPrintable(when);
        EXPECT_GT(darkPixels(), before) << qPrintable(when);
    }

    QTemporaryDir folder;
    QString previousDirectory;
    std::unique_ptr<Form1> form;
};

// "New" and "Open Project" make the tool windows afresh; each time they go
// straight into the docks, none shown as a window of its own on the way, and
// no place of a window of its own is remembered meanwhile.
TEST_F(DockedToolWindows, NewAndOpenProjectPutTheFreshToolWindowsStraightIntoTheDocks)
{
    ExpectInTheirDocks("at the start");
    AnswerFileDialog(QStringLiteral("docked"));
    File("Save Project…");
    ASSERT_TRUE(QFile::exists(folder.filePath("docked.zandrel")));

    const ShownAsWindows shown;
    for (int round = 1; round <= 6; ++round) {
        DiscardChanges();
        AcceptNewDialog(300, 200);
        File("New");
        ExpectInTheirDocks(QStringLiteral("New, round %1").arg(round));
        ExpectTypingShows(QStringLiteral("New, round %1").arg(round));

        DiscardChanges();
        AnswerFileDialog(QStringLiteral("docked.zandrel"));
        File("Open Project…");
        ExpectInTheirDocks(QStringLiteral("Open Project, round %1").arg(round));
        ExpectTypingShows(QStringLiteral("Open Project, round %1").arg(round));
    }
    EXPECT_TRUE(shown.names.isEmpty()) << qPrintable(shown.names.join(QStringLiteral(", ")));
    EXPECT_FALSE(QSettings().contains(SettingsKeys::WindowPlace(QStringLiteral("FormSetup"))));
    EXPECT_FALSE(QSettings().contains(SettingsKeys::WindowPlace(QStringLiteral("FormText"))));
}

} // namespace
} // namespace Zandrel
