// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/Autosave.h"
#include "app/Form1.h"
#include "app/Preferences.h"
#include "engine/files/TProjectFile.h"
#include "engine/project/TProject.h"
#include "platform/SettingsKeys.h"
#include "support/EngineFixtures.h"
#include "support/Modal.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace Zandrel {
namespace {

using namespace Testing;

mode_t ModeOf(const QString& path)
{
    struct stat status {};
    EXPECT_EQ(::lstat(QFile::encodeName(path).constData(), &status), 0) << qPrintable(path);
    return status.st_mode;
}

QByteArray Contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A link left in the autosave folder to a project elsewhere is not offered: it
// would be drawn on and written over. The link is removed, its target is not.
TEST(OwnFiles, ALinkAmongTheLeftOversIsRemovedAndItsTargetKept)
{
    QTemporaryDir elsewhere;
    auto project = MakeProject(300, 200);
    project->AddToArray(50, 50);
    const QString target = elsewhere.filePath("someone's.zandrel");
    ASSERT_TRUE(TProjectFile::Save(*project, target));
    const QByteArray before = Contents(target);
    ASSERT_TRUE(QDir().mkpath(Autosave::Folder()));
    const QString link = QDir(Autosave::Folder()).filePath("planted.zandrel");
    ASSERT_TRUE(QFile::link(target, link));
    EXPECT_TRUE(Autosave::LeftOvers().empty());
    EXPECT_FALSE(QFileInfo(link).isSymLink() || QFileInfo::exists(link));
    EXPECT_EQ(Contents(target), before);
}

// The autosave folder, and the data folders made above it, are the user's alone,
// and so is what is written in it.
TEST(OwnFiles, WhatIsWrittenAsideIsTheUsersAlone)
{
    // The data home the other tests use comes back however this one ends.
    struct DataHome {
        const QByteArray kept = qgetenv("XDG_DATA_HOME");
        const mode_t umask = ::umask(022);
        ~DataHome()
        {
            ::umask(umask);
            qputenv("XDG_DATA_HOME", kept);
        }
    } dataHome;
    QTemporaryDir home;
    qputenv("XDG_DATA_HOME", QFile::encodeName(home.filePath("missing/share")));
    {
        auto project = MakeProject(300, 200);
        Autosave autosave;
        autosave.Follow(project.get());
        project->AddToArray(50, 50);
        project->FinishArray();
        ASSERT_TRUE(QTest::qWaitFor([&autosave] { return QFile::exists(autosave.FileName()); }, 20000));
        EXPECT_EQ(ModeOf(autosave.FileName()) & 0777, mode_t(0600));
        for (QString folder = QFileInfo(autosave.FileName()).absolutePath(); folder != home.path();
             folder = QFileInfo(folder).absolutePath())
            EXPECT_EQ(ModeOf(folder) & 0777, mode_t(0700)) << qPrintable(folder);
        autosave.Remove();
    }
}

// The reason an autosave fails is shown whole, and stays while the failure lasts:
// it goes once a picture is written aside again.
TEST(OwnFiles, AnAutosaveFailureIsShownWholeForAsLongAsItLasts)
{
    AcceptNewDialog(300, 200);
    Form1 form;
    form.show();
    QDir().mkpath(QFileInfo(Autosave::Folder()).absolutePath());
    QFile blocker(Autosave::Folder());
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly)) << "a file where the folder would be";
    blocker.close();
    auto* label = form.findChild<QLabel*>(QStringLiteral("autosaveLabel"));
    ASSERT_NE(label, nullptr);
    form.GetProject()->AddToArray(50, 50);
    form.GetProject()->FinishArray();
    ASSERT_TRUE(QTest::qWaitFor([label] { return label->isVisible(); }, 20000));
    // Narrow, so that it takes several lines.
    form.resize(360, form.height());
    QTest::qWait(50);
    EXPECT_TRUE(label->text().startsWith("The picture could not be written aside")) << qPrintable(label->text());
    EXPECT_TRUE(label->text().contains(Autosave::Folder())) << qPrintable(label->text());
    EXPECT_GE(label->height(), label->heightForWidth(label->width())) << "no line of it cut off";
    EXPECT_GT(label->height(), 2 * label->fontMetrics().height());
    EXPECT_LE(label->geometry().right(), form.width());

    ASSERT_TRUE(QFile::remove(Autosave::Folder()));
    EXPECT_TRUE(QTest::qWaitFor([label] { return !label->isVisible(); }, 20000))
        << "gone once the next try writes the picture aside";
}

// What is no file is refused with the reason, and leaves Open Recent as a file
// that is gone does.
TEST(OwnFiles, OpenRecentForgetsWhatIsNoFile)
{
    QTemporaryDir folder;
    const QString pipe = folder.filePath("pipe.zandrel");
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const QString subfolder = folder.filePath("folder.zandrel");
    ASSERT_TRUE(QDir().mkdir(subfolder));
    QSettings().setValue(SettingsKeys::kRecentFiles, QStringList({pipe, subfolder}));
    AcceptNewDialog(300, 200);
    Form1 form;
    auto* recent = form.findChild<QMenu*>(QStringLiteral("recentMenu"));
    for (const auto& [file, reason] : {std::pair(pipe, "named pipe"), std::pair(subfolder, "folder")}) {
        QString message;
        WhenMessageBoxAppears([&message](const QString& text) { message = text; });
        ASSERT_FALSE(recent->actions().isEmpty());
        recent->actions().front()->trigger();
        EXPECT_TRUE(message.contains(file) && message.contains(reason)) << qPrintable(message);
        EXPECT_FALSE(Preferences::RecentFiles().contains(file)) << qPrintable(file);
    }
    EXPECT_TRUE(recent->actions().isEmpty());
    EXPECT_TRUE(S_ISFIFO(ModeOf(pipe)));
}

// Settings far larger than the program's own, or a named pipe in their place, are
// set aside whole before they are read, where QSettings keeps them; settings of a
// usual size are left alone.
TEST(OwnFiles, OversizedSettingsAreSetAsideBeforeTheyAreRead)
{
    const QString fileName = QSettings().fileName();
    QSettings().setValue(SettingsKeys::kLastFolder, QStringLiteral("/somewhere"));
    QSettings().sync();
    EXPECT_EQ(Preferences::SetAsideOversizedSettings(), std::nullopt);
    ASSERT_TRUE(QFile::exists(fileName));

    QFile file(fileName);
    ASSERT_TRUE(file.open(QIODevice::Append));
    const QByteArray line = "k" + QByteArray(99, 'x') + "=1\n";
    while (file.size() <= Preferences::kLargestSettingsBytes)
        file.write(line);
    file.close();
    const qint64 size = QFileInfo(fileName).size();
    const std::optional<QString> said = Preferences::SetAsideOversizedSettings();
    ASSERT_TRUE(said);
    EXPECT_TRUE(said->contains(fileName) && said->contains("set aside")) << qPrintable(*said);
    EXPECT_FALSE(QFile::exists(fileName));
    EXPECT_EQ(QFileInfo(fileName + QStringLiteral(".set-aside")).size(), size) << "kept whole";

    ASSERT_EQ(::mkfifo(QFile::encodeName(fileName).constData(), 0600), 0);
    const std::optional<QString> pipe = Preferences::SetAsideOversizedSettings();
    ASSERT_TRUE(pipe);
    EXPECT_TRUE(pipe->contains("is not a file")) << qPrintable(*pipe);
    EXPECT_FALSE(QFileInfo::exists(fileName));
    QFile::remove(fileName + QStringLiteral(".set-aside"));
}

} // namespace
} // namespace Zandrel
