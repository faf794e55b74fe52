#include "app/Autosave.h"
#include "app/Form1.h"
#include "engine/files/TProjectFile.h"
#include "engine/model/TProject.h"
#include "support/EngineFixtures.h"
#include "support/Modal.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <QUndoStack>

#include <gtest/gtest.h>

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

// What a crashed instance left is offered at start: recovered as unsaved work with
// nothing to undo, deleted, or kept for the next start.
TEST(Autosave, LeftOversAreRecoveredDiscardedOrKept)
{
    for (const char* answer : {"Discard", "Later", "Recover"}) {
        const QString file = LeaveAutosave(QStringLiteral("left.zandrel"));
        QString question;
        AnswerMessageBox(QString::fromLatin1(answer), &question);
        const bool recover = QByteArray(answer) == "Recover";
        if (!recover)
            AcceptNewDialog(300, 200);
        {
            Form1 form;
                EXPECT_TRUE(question.startsWith(QStringLiteral("Recover the picture you were working on ("))) << answer;
            EXPECT_EQ(QFile::exists(file), QByteArray(answer) != "Discard") << answer;
            TProject& project = *form.GetProject();
            EXPECT_EQ(project.GetArrayList().size(), recover ? 1u : 0u) << answer;
            EXPECT_EQ(project.GetArray().size(), recover ? 6u : 0u) << answer;
            EXPECT_EQ(project.IsModified(), recover) << answer;
            EXPECT_FALSE(project.GetHistory()->canUndo()) << answer;
        }
        QFile::remove(file);
    }
}

// Several left-overs are offered newest first; a damaged one is refused as any
// project file is, and offered for deletion.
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
    QString refusal;
    AnswerMessageBox(QStringLiteral("Recover"));
    AnswerMessageBox(QStringLiteral("Yes"), &refusal);
    // Then the newer picture, which is recovered: the older one stays for later.
    AnswerMessageBox(QStringLiteral("Recover"));
    Form1 form;
    EXPECT_TRUE(refusal.contains(damaged)) << refusal.toStdString();
    EXPECT_FALSE(QFile::exists(damaged));
    EXPECT_TRUE(QFile::exists(older));
    EXPECT_TRUE(QFile::exists(newer)) << "recovered, it is this instance's autosave";
    EXPECT_EQ(form.GetProject()->GetArrayList().size(), 1u);
    EXPECT_TRUE(form.GetProject()->IsModified());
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

} // namespace
} // namespace Zandrel
