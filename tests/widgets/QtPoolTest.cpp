// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/Autosave.h"
#include "app/Form1.h"
#include "engine/project/TProject.h"
#include "support/Modal.h"

#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

namespace Zandrel {
namespace {

using namespace Testing;

// Does the step with Qt's global thread pool down to one thread, as on a machine of
// one core; whether it ended by itself. A step stuck waiting for that pool goes on
// once the pool has its threads back, after a while: the test fails, it does not hang.
bool EndsWithQtsPoolOfOne(const std::function<bool()>& step)
{
    QThreadPool& qts = *QThreadPool::globalInstance();
    const int threads = qts.maxThreadCount();
    qts.setMaxThreadCount(1);
    std::atomic<bool> steppedIn = false;
    bool ended = false;
    {
        const std::jthread watchdog([&](std::stop_token stop) {
            for (int waited = 0; waited < 200 && !stop.stop_requested(); ++waited)
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            steppedIn = !stop.stop_requested();
            qts.setMaxThreadCount(threads);
        });
        ended = step();
    }
    return ended && !steppedIn;
}

// Qt scales and converts large images and fills large areas on the threads of its
// global pool and waits for them, whatever thread asks. A large picture, with that
// pool down to one thread, is written aside and saved all the same: the program's
// work that waits for such a thread never holds one.
TEST(QtPool, ALargePictureIsWrittenAsideAndSavedWithOneThreadInQtsPool)
{
    QTemporaryDir folder;
    const QString previousDirectory = QDir::currentPath();
    QDir::setCurrent(folder.path());
    AcceptNewDialog(1600, 1200);
    Form1 form;
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    const QString aside = Autosave::Folder();
    const auto writtenAside = [&aside] {
        return !QDir(aside).entryList({QStringLiteral("*.zandrel")}, QDir::Files).isEmpty();
    };

    EXPECT_TRUE(EndsWithQtsPoolOfOne([&] {
        form.GetProject()->AddToArray(100, 200);
        form.GetProject()->AddToArray(900, 260);
        form.GetProject()->FinishArray();
        return QTest::qWaitFor(writtenAside, 15000);
    })) << "written aside";

    const QString saved = folder.filePath(QStringLiteral("large.zandrel"));
    EXPECT_TRUE(EndsWithQtsPoolOfOne([&] {
        WhenModalAppears([](QWidget* window) { return qobject_cast<QFileDialog*>(window) != nullptr; },
                         [](QWidget* window) {
                             window->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText("large");
                             static_cast<QDialog*>(window)->accept();
                         });
        for (QAction* item : form.menuBar()->actions().front()->menu()->actions())
            if (QString(item->text()).remove(QLatin1Char('&')) == QStringLiteral("Save Project…"))
                item->trigger();
        return QFileInfo::exists(saved);
    })) << "saved";
    EXPECT_FALSE(form.GetProject()->IsModified());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !writtenAside(); }, 10000)) << "saved, nothing is kept aside";
    QDir::setCurrent(previousDirectory);
}

} // namespace
} // namespace Zandrel
