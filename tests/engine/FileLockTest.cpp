// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/io/FileLock.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace Zandrel {
namespace {

// One holder at a time; the lock file goes when the lock is let go.
TEST(FileLock, OneHolderAtATime)
{
    QTemporaryDir folder;
    const QString name = folder.filePath(QStringLiteral("a.lock"));
    EXPECT_FALSE(FileLock::IsHeld(name)) << "no lock file";
    std::unique_ptr<FileLock> held = FileLock::TryTake(name);
    ASSERT_TRUE(held);
    EXPECT_TRUE(FileLock::IsHeld(name));
    EXPECT_FALSE(FileLock::TryTake(name)) << "held already";
    held.reset();
    EXPECT_FALSE(QFile::exists(name));
    EXPECT_FALSE(FileLock::IsHeld(name));
    EXPECT_TRUE(FileLock::TryTake(name));
}

// A process killed while it holds the lock lets it go, and its lock file left behind is free.
TEST(FileLock, AKilledHolderLetsGo)
{
    QTemporaryDir folder;
    const QString name = folder.filePath(QStringLiteral("a.lock"));
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const std::unique_ptr<FileLock> held = FileLock::TryTake(name);
        const char taken = held ? 'y' : 'n';
        (void)!::write(ready[1], &taken, 1);
        ::pause();
        ::_exit(0);
    }
    char taken = 0;
    ASSERT_EQ(::read(ready[0], &taken, 1), 1);
    ::close(ready[0]);
    ::close(ready[1]);
    ASSERT_EQ(taken, 'y');
    EXPECT_TRUE(FileLock::IsHeld(name));
    EXPECT_FALSE(FileLock::TryTake(name));
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    EXPECT_TRUE(QFile::exists(name)) << "left behind";
    EXPECT_FALSE(FileLock::IsHeld(name));
    EXPECT_TRUE(FileLock::TryTake(name));
}

// A lock file that is a link is neither followed nor taken.
TEST(FileLock, ALinkIsNotTaken)
{
    QTemporaryDir folder;
    const QString target = folder.filePath(QStringLiteral("elsewhere"));
    const QString name = folder.filePath(QStringLiteral("a.lock"));
    ASSERT_TRUE(QFile::link(target, name));
    EXPECT_FALSE(FileLock::TryTake(name));
    EXPECT_FALSE(QFile::exists(target));
}

} // namespace
} // namespace Zandrel
