// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/Autosave.h"
#include "app/Form1.h"
#include "app/RecoveryDialog.h"
#include "engine/files/TProjectFile.h"
#include "engine/layout/TStrokeLaying.h"
#include "engine/project/TProject.h"
#include "platform/io/FileLock.h"
#include "support/EngineFixtures.h"
#include "support/Modal.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QUndoStack>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <utility>

namespace Zandrel {
namespace {

using namespace Testing;

// A project with one finished stroke and one pending, left in the autosave folder.
QString LeaveAutosave(const QString& name)
{
    QDir().mkpath(Autosave::Folder());
    auto project = MakeProject(300, 200);
    SetText(*project, QStringLiteral("left"));
    Drag(*project, {10, 10}, {200, 40}, 8);
    project->FinishArray();
    Drag(*project, {10, 100}, {200, 140}, 5);
    const QString file = QDir(Autosave::Folder()).filePath(name);
    EXPECT_TRUE(TProjectFile::Save(*project, file));
    return file;
}

QStringList Autosaves()
{
    return QDir(Autosave::Folder()).entryList({QStringLiteral("*.zandrel")}, QDir::Files);
}

// What the recovery question listed, and how many files the program had open meanwhile.
struct Listed {
    QStringList rows;
    qsizetype openFiles = 0;
};

qsizetype OpenFiles()
{
    return QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot).size();
}

// Clicks the button with this caption in the next recovery question, after noting
// what it lists and doing what is asked meanwhile.
void AnswerRecovery(const QString& button, Listed* listed = nullptr, std::function<void()> meanwhile = {})
{
    WhenModalAppears([](QWidget* modal) { return qobject_cast<RecoveryDialog*>(modal) != nullptr; },
                     [=](QWidget* modal) {
                         if (listed) {
                             listed->openFiles = OpenFiles();
                             const QListWidget* list = modal->findChild<QListWidget*>();
                             for (int row = 0; list && row < list->count(); ++row)
                                 listed->rows << list->item(row)->text();
                         }
                         if (meanwhile)
                             meanwhile();
                         for (QPushButton* candidate : modal->findChildren<QPushButton*>()) {
                             if (candidate->text() == button) {
                                 candidate->click();
                                 return;
                             }
                         }
                         ADD_FAILURE() << "no button " << button.toStdString();
                         modal->close();
                     });
}

// What a crashed instance left is offered at start: recovered as unsaved work with
// nothing to undo, deleted, or kept for the next start.
TEST(Autosave, LeftOversAreRecoveredDiscardedOrKept)
{
    for (const char* answer : {"Discard All", "Later", "Recover"}) {
        const QString file = LeaveAutosave(QStringLiteral("left.zandrel"));
        Listed listed;
        AnswerRecovery(QString::fromLatin1(answer), &listed);
        const bool recover = QByteArray(answer) == "Recover";
        if (!recover)
            AcceptNewDialog(300, 200);
        {
            Form1 form;
            ASSERT_EQ(listed.rows.size(), 1) << answer;
            EXPECT_TRUE(listed.rows.front().contains(QStringLiteral("left.zandrel"))) << listed.rows.front().toStdString();
            EXPECT_EQ(QFile::exists(file), QByteArray(answer) != "Discard All") << answer;
            TProject& project = *form.GetProject();
            EXPECT_EQ(project.GetArrayList().size(), recover ? 1u : 0u) << answer;
            EXPECT_EQ(project.GetArray().size(), recover ? 6u : 0u) << answer;
            EXPECT_EQ(project.IsModified(), recover) << answer;
            EXPECT_FALSE(project.GetHistory()->canUndo()) << answer;
        }
        QFile::remove(file);
    }
}

// Several left-overs are listed newest first; a damaged one is refused as any
// project file is, and offered for deletion; then the others are listed again.
TEST(Autosave, NewestFirstAndDamagedOnesOfferedForDeletion)
{
    const QString older = LeaveAutosave(QStringLiteral("older.zandrel"));
    const QString newer = LeaveAutosave(QStringLiteral("newer.zandrel"));
    const QString damaged = QDir(Autosave::Folder()).filePath(QStringLiteral("damaged.zandrel"));
    QFile bad(damaged);
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("not a project");
    bad.close();
    const QDateTime now = QDateTime::currentDateTime();
    const std::pair<QString, int> ages[] = {{older, 300}, {newer, 120}, {damaged, 60}};
    for (const auto& [file, secondsAgo] : ages) {
        QFile touched(file);
        ASSERT_TRUE(touched.open(QIODevice::ReadWrite));
        ASSERT_TRUE(touched.setFileTime(now.addSecs(-secondsAgo), QFileDevice::FileModificationTime));
    }
    // The damaged one comes first: it is refused, and deleted when the user says so.
    Listed first;
    QString refusal;
    AnswerRecovery(QStringLiteral("Recover"), &first);
    AnswerMessageBox(QStringLiteral("Yes"), &refusal);
    // Then the newer picture, which is recovered: the older one stays for later.
    Listed second;
    AnswerRecovery(QStringLiteral("Recover"), &second);
    Form1 form;
    ASSERT_EQ(first.rows.size(), 3);
    EXPECT_TRUE(first.rows[0].contains(QStringLiteral("damaged.zandrel")));
    EXPECT_TRUE(first.rows[1].contains(QStringLiteral("newer.zandrel")));
    EXPECT_TRUE(first.rows[2].contains(QStringLiteral("older.zandrel")));
    ASSERT_EQ(second.rows.size(), 2);
    EXPECT_TRUE(second.rows[0].contains(QStringLiteral("newer.zandrel")));
    EXPECT_TRUE(refusal.contains(damaged)) << refusal.toStdString();
    EXPECT_FALSE(QFile::exists(damaged));
    EXPECT_TRUE(QFile::exists(older));
    EXPECT_TRUE(QFile::exists(newer)) << "recovered, it is this instance's autosave";
    EXPECT_EQ(form.GetProject()->GetArrayList().size(), 1u);
    EXPECT_TRUE(form.GetProject()->IsModified());
    QFile::remove(older);
}

// Thousands of left-overs are one question, and listing them keeps none open; one
// that a running instance holds is not listed, and the others are all discarded at once.
TEST(Autosave, ThousandsOfLeftOversAreOneQuestionAndNoOpenFiles)
{
    constexpr int kLeftOvers = 2000;
    QDir().mkpath(Autosave::Folder());
    const QDir folder(Autosave::Folder());
    for (int i = 0; i < kLeftOvers; ++i) {
        const QString name = folder.filePath(QStringLiteral("left-%1.zandrel").arg(i));
        QFile file(name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("small");
        // Half of them as a killed instance leaves them, with its lock file, which nothing holds.
        if (i % 2 == 0) {
            QFile lock(name + QStringLiteral(".lock"));
            ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
        }
    }
    const QString running = folder.filePath(QStringLiteral("left-1.zandrel"));
    std::unique_ptr<FileLock> heldByRunning = FileLock::TryTake(running + QStringLiteral(".lock"));
    ASSERT_TRUE(heldByRunning);

    const qsizetype openBefore = OpenFiles();
    Listed listed;
    AnswerRecovery(QStringLiteral("Discard All"), &listed);
    AcceptNewDialog(300, 200);
    QElapsedTimer clock;
    clock.start();
    {
        Form1 form;
        std::printf("%d left-overs: listed in one question, %lld files open then (%lld before), %lld ms to start\n",
                    kLeftOvers, qlonglong(listed.openFiles), qlonglong(openBefore), qlonglong(clock.elapsed()));
    }
    EXPECT_EQ(listed.rows.size(), kLeftOvers - 1);
    EXPECT_FALSE(listed.rows.join('\n').contains(QStringLiteral("(left-1.zandrel)")));
    EXPECT_LE(listed.openFiles, openBefore + 20);
    EXPECT_EQ(Autosaves(), QStringList{QStringLiteral("left-1.zandrel")});
    EXPECT_EQ(folder.entryList({QStringLiteral("*.lock")}, QDir::Files), QStringList{QStringLiteral("left-1.zandrel.lock")})
        << "the locks of those discarded went with them";
    heldByRunning.reset();
    QFile::remove(running);
}

// A left-over that another instance starting at the same time recovers first is not recovered twice.
TEST(Autosave, ALeftOverClaimedMeanwhileIsNotRecoveredTwice)
{
    const QString file = LeaveAutosave(QStringLiteral("contested.zandrel"));
    std::unique_ptr<FileLock> other;
    QString said;
    AnswerRecovery(QStringLiteral("Recover"), nullptr,
                   [&] { EXPECT_TRUE(other = FileLock::TryTake(file + QStringLiteral(".lock"))); });
    AnswerMessageBox(QStringLiteral("OK"), &said);
    AcceptNewDialog(300, 200);
    {
        Form1 form;
        EXPECT_TRUE(said.contains(file)) << said.toStdString();
        EXPECT_EQ(form.GetProject()->GetArrayList().size(), 0u);
    }
    EXPECT_TRUE(QFile::exists(file));
    other.reset();
    QFile::remove(file);
}

// An autosave that cannot be written says so, with the reason.
TEST(Autosave, AFailedWriteIsSaidWithItsReason)
{
    QDir().mkpath(QFileInfo(Autosave::Folder()).absolutePath());
    QFile blocker(Autosave::Folder());
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly)) << "a file where the folder would be";
    blocker.close();
    auto project = MakeProject(300, 200);
    Autosave autosave;
    QStringList said;
    QObject::connect(&autosave, &Autosave::Failed, [&said](const QString& message) { said << message; });
    autosave.Follow(project.get());
    project->AddToArray(50, 50);
    project->FinishArray();
    ASSERT_TRUE(QTest::qWaitFor([&said] { return !said.isEmpty(); }, 20000));
    EXPECT_EQ(said.size(), 1);
    EXPECT_TRUE(said.front().contains(QStringLiteral("could not be written"))) << said.front().toStdString();
    autosave.Remove();
    QFile::remove(Autosave::Folder());
}

// Changes are written aside after a pause, by each instance into a file of its own
// that holds its own picture; an instance that ends normally removes its file, and
// a picture saved again has nothing to write aside.
TEST(Autosave, EachInstanceWritesItsOwnPictureAside)
{
    auto first = MakeProject(300, 200);
    auto second = MakeProject(300, 200);
    Autosave one;
    Autosave two;
    one.Follow(first.get());
    two.Follow(second.get());
    first->AddToArray(50, 50);
    first->FinishArray();
    for (int i = 0; i < 2; ++i) {
        second->AddToArray(50 + 40 * i, 80);
        second->FinishArray();
    }
    ASSERT_TRUE(QTest::qWaitFor([] { return Autosaves().size() == 2; }, 20000));
    ASSERT_NE(one.FileName(), two.FileName());
    ASSERT_TRUE(QFile::exists(one.FileName()) && QFile::exists(two.FileName()));
    const auto strokes = [](const QString& file) {
        Result<TProjectFile::Opened> opened = TProjectFile::Open(file);
        EXPECT_TRUE(opened) << opened.ErrorMessage().toStdString();
        return opened ? opened.Value().project->GetArrayList().size() : 0u;
    };
    EXPECT_EQ(strokes(one.FileName()), 1u);
    EXPECT_EQ(strokes(two.FileName()), 2u);

    one.Remove();
    EXPECT_EQ(Autosaves().size(), 1);
    const QString kept = two.FileName();
    second->GetHistory()->setClean();
    // At once, or once a write still running has ended.
    EXPECT_TRUE(QTest::qWaitFor([&kept] { return !QFile::exists(kept); }, 20000))
        << "a saved picture has nothing to recover";
}

// A drag that goes on is written aside while it goes on, at least once a period, for
// each glyph it lays is a change; its end is written aside once changes pause.
TEST(Autosave, ALongDragIsWrittenAsideWhileItGoesOn)
{
    constexpr int kPeriodMs = 400;
    qputenv("ZANDREL_AUTOSAVE_PERIOD_MS", QByteArray::number(kPeriodMs));
    Autosave autosave;
    qunsetenv("ZANDREL_AUTOSAVE_PERIOD_MS");
    auto project = MakeProject(600, 200);
    SetText(*project, QStringLiteral("drag"));
    autosave.Follow(project.get());
    // The glyphs the picture written aside holds, and whether, recovered, its pending
    // stroke's source lays them again, in the same places.
    const auto aside = [&autosave] {
        Result<TProjectFile::Opened> opened = TProjectFile::Open(autosave.FileName());
        if (!opened)
            return std::pair<std::size_t, bool>(0, false);
        const Stroke& pending = opened.Value().project->GetArray();
        const Stroke again = LayStroke(pending.Source());
        bool same = pending.Source().known && again.size() == pending.size();
        for (std::size_t i = 0; same && i < again.size(); ++i)
            same = again[i].GetX() == pending[i].GetX() && again[i].GetY() == pending[i].GetY() &&
                   again[i].GetAngle() == pending[i].GetAngle();
        return std::pair(pending.size(), same);
    };
    const auto glyphsAside = [&aside] { return aside().first; };
    bool laysAgain = true;
    // The glyphs that each write seen during the drag held.
    std::vector<std::size_t> held;
    QDateTime written;
    QElapsedTimer clock;
    clock.start();
    for (int x = 10; clock.elapsed() < 6 * kPeriodMs; x = x % 580 + 5) {
        project->AddToArray(x, 50);
        QTest::qWait(20);
        const QDateTime now = QFileInfo(autosave.FileName()).lastModified();
        if (!autosave.FileName().isEmpty() && now.isValid() && now != written) {
            written = now;
            const auto [glyphs, lays] = aside();
            held.push_back(glyphs);
            laysAgain = laysAgain && lays;
        }
    }
    const std::size_t laid = project->GetArray().size();
    project->EndDrag();
    EXPECT_GE(held.size(), 3u) << "written while the drag goes on";
    EXPECT_TRUE(std::is_sorted(held.begin(), held.end()) && std::adjacent_find(held.begin(), held.end()) == held.end())
        << "each write holds more of it";
    EXPECT_TRUE(laysAgain) << "each keeps the drag so far in the pending stroke's source";
    EXPECT_TRUE(QTest::qWaitFor([&] { return glyphsAside() == laid; }, 10000)) << "the whole drag once it ends";
    autosave.Remove();
}

} // namespace
} // namespace Zandrel
