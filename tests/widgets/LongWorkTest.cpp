// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/Form1.h"
#include "app/LongWork.h"
#include "engine/project/TProject.h"
#include "support/Modal.h"

#include <QAction>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace Zandrel {
namespace {

using namespace Testing;

// The main window, shown, on a 300 × 200 project in a folder of its own. The long
// work it starts is held at its first report until the test lets it go.
class LongWorkTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        previousDirectory = QDir::currentPath();
        QDir::setCurrent(folder.path());
        AcceptNewDialog(300, 200);
        form = std::make_unique<Form1>();
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    }

    void TearDown() override
    {
        LongWork::SetToldForTesting({});
        GiveUpWaiting();
        QDir::setCurrent(previousDirectory);
    }

    void File(const QString& caption)
    {
        for (QAction* item : form->menuBar()->actions().front()->menu()->actions())
            if (QString(item->text()).remove(QLatin1Char('&')) == caption)
                return item->trigger();
        ADD_FAILURE() << "no item " << qPrintable(caption);
    }

    void AnswerFileDialog(const QString& typed, const QString& filter)
    {
        WhenModalAppears([](QWidget* window) { return qobject_cast<QFileDialog*>(window) != nullptr; },
                         [typed, filter](QWidget* window) {
                             auto* dialog = qobject_cast<QFileDialog*>(window);
                             dialog->selectNameFilter(filter);
                             emit dialog->filterSelected(filter);
                             auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
                             name->setText(typed);
                             static_cast<QDialog*>(dialog)->accept();
                         });
    }

    // Holds the work at its first report until the dialog shows, then clicks Cancel
    // in it, if asked, and lets the work learn whether it is to stop.
    void HoldUntilTheDialogShows(bool cancel = true)
    {
        released = false;
        seenLabel.clear();
        shownAfterMs = -1;
        clock.start();
        LongWork::SetToldForTesting([this](double done) {
            {
                const std::lock_guard lock(mutex);
                told.push_back(done);
            }
            for (int waited = 0; !released && waited < 20000; ++waited)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        });
        WhenModalAppears([](QWidget* window) { return qobject_cast<QProgressDialog*>(window) != nullptr; },
                         [this, cancel](QWidget* window) {
                             shownAfterMs = clock.elapsed();
                             auto* dialog = qobject_cast<QProgressDialog*>(window);
                             seenLabel = dialog->labelText();
                             QPushButton* button = dialog->findChild<QPushButton*>();
                             ASSERT_NE(button, nullptr);
                             EXPECT_EQ(button->text(), QStringLiteral("Cancel"));
                             if (cancel)
                                 QTest::mouseClick(button, Qt::LeftButton);
                             released = true;
                         });
        // A message box would be an error shown for what is no failure.
        WhenMessageBoxAppears([this](const QString& text) { messageBox = text; });
    }

    QStringList Files() const { return QDir(folder.path()).entryList(QDir::Files | QDir::Hidden); }

    QTemporaryDir folder;
    QString previousDirectory;
    std::unique_ptr<Form1> form;
    std::mutex mutex;
    std::vector<double> told;
    std::atomic<bool> released{false};
    QElapsedTimer clock;
    qint64 shownAfterMs = -1;
    QString seenLabel;
    QString messageBox;
};

QByteArray Contents(const QString& fileName)
{
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Counts the progress dialogs shown while it lives.
class ProgressDialogsShown : public QObject {
public:
    ProgressDialogsShown() { qApp->installEventFilter(this); }
    ~ProgressDialogsShown() override { qApp->removeEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && qobject_cast<QProgressDialog*>(watched) != nullptr)
            ++count;
        return false;
    }
};

// Cancelled, a save leaves the file it would have replaced byte for byte, or no file
// where there was none, and nothing beside it; the picture stays modified, and the
// status bar, not a message box, says so.
TEST_F(LongWorkTest, CancelledSavesLeaveTheOldFileAndNothingElse)
{
    form->GetProject()->AddToArray(50, 100);
    {
        // Work over within half a second shows no dialog.
        const ProgressDialogsShown shown;
        AnswerFileDialog(QStringLiteral("kept"), QStringLiteral("Zandrel projects (*.zandrel)"));
        File(QStringLiteral("Save Project…"));
        EXPECT_EQ(shown.count, 0);
    }
    const QString kept = folder.filePath(QStringLiteral("kept.zandrel"));
    ASSERT_TRUE(QFileInfo::exists(kept));
    ASSERT_FALSE(form->GetProject()->IsModified());
    const QByteArray old = Contents(kept);

    struct Save {
        const char* command;
        // What is typed in the file dialog and the filter chosen; nothing where no dialog asks.
        QString typed;
        QString filter;
        QString label;
        // Whether it asks first about the finished texts not in the image.
        bool asks = false;
    };
    const std::vector<Save> saves = {
        {"Save", {}, {}, "Saving kept.zandrel…"},
        {"Save Project…", "other", "Zandrel projects (*.zandrel)", "Saving other.zandrel…"},
        {"Save As", "picture", "PNG (*.png)", "Saving picture.png…", true},
        {"Export Vector…", "picture", "SVG (*.svg)", "Exporting picture.svg…"},
    };
    for (const Save& save : saves) {
        SCOPED_TRACE(save.command);
        form->GetProject()->AddToArray(150, 100);
        form->GetProject()->FinishArray();
        const QStringList before = Files();
        told.clear();
        messageBox.clear();
        if (save.asks)
            AnswerMessageBox(QStringLiteral("Save Without Them"));
        HoldUntilTheDialogShows();
        if (!save.typed.isEmpty())
            AnswerFileDialog(save.typed, save.filter);
        File(QString::fromUtf8(save.command));
        released = true;
        EXPECT_EQ(seenLabel, save.label);
        // Not at once, even though the work is stuck at its start (a coarse timer may fire 5 % early).
        EXPECT_GE(shownAfterMs, 450);
        EXPECT_EQ(told.size(), 1u);
        EXPECT_EQ(Contents(kept), old);
        EXPECT_EQ(Files(), before);
        EXPECT_TRUE(form->GetProject()->IsModified());
        EXPECT_TRUE(form->statusBar()->currentMessage().contains(QStringLiteral("cancelled")))
            << qPrintable(form->statusBar()->currentMessage());
        EXPECT_EQ(messageBox, QString());
        GiveUpWaiting();
    }
}

// Cancelled, opening a project leaves the one there as it was; let go on, it opens it.
TEST_F(LongWorkTest, CancelledOpenKeepsTheProject)
{
    form->GetProject()->AddToArray(50, 100);
    AnswerFileDialog(QStringLiteral("kept"), QStringLiteral("Zandrel projects (*.zandrel)"));
    File(QStringLiteral("Save Project…"));
    const TProject* before = form->GetProject();
    const std::size_t glyphs = before->GetArray().size();

    HoldUntilTheDialogShows();
    AnswerFileDialog(QStringLiteral("kept.zandrel"), QStringLiteral("Zandrel projects (*.zandrel)"));
    File(QStringLiteral("Open Project…"));
    released = true;
    EXPECT_EQ(seenLabel, QStringLiteral("Opening kept.zandrel…"));
    EXPECT_GE(shownAfterMs, 450);
    EXPECT_EQ(form->GetProject(), before);
    EXPECT_EQ(form->GetProject()->GetArray().size(), glyphs);
    EXPECT_TRUE(form->statusBar()->currentMessage().contains(QStringLiteral("cancelled")));
    EXPECT_EQ(messageBox, QString());
    GiveUpWaiting();

    HoldUntilTheDialogShows(false);
    AnswerFileDialog(QStringLiteral("kept.zandrel"), QStringLiteral("Zandrel projects (*.zandrel)"));
    File(QStringLiteral("Open Project…"));
    released = true;
    EXPECT_EQ(seenLabel, QStringLiteral("Opening kept.zandrel…"));
    EXPECT_NE(form->GetProject(), before);
    EXPECT_EQ(form->GetProject()->GetArray().size(), glyphs);
    EXPECT_GT(told.size(), 1u);
    EXPECT_EQ(told.back(), 1.0);
    EXPECT_EQ(messageBox, QString());
}

} // namespace
} // namespace Zandrel
