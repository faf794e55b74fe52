// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/Autosave.h"

#include "app/WorkThreads.h"
#include "engine/files/TProjectFile.h"
#include "engine/project/TProject.h"
#include "platform/io/FileTargets.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUndoStack>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <atomic>
#include <cstdio>

namespace Zandrel {

namespace {

QString LockOf(const QString& fileName)
{
    return fileName + QStringLiteral(".lock");
}

std::unique_ptr<FileLock> Lock(const QString& fileName)
{
    return FileLock::TryTake(LockOf(fileName));
}

// Tests shorten the longest wait between writes; nothing lengthens it.
qint64 LongestWait()
{
    bool given = false;
    const qint64 ms = qEnvironmentVariableIntValue("ZANDREL_AUTOSAVE_PERIOD_MS", &given);
    return given && ms > 0 ? std::min(ms, AutosaveSchedule::kLongestMs) : AutosaveSchedule::kLongestMs;
}

} // namespace

QString Autosave::Folder()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation))
        .filePath(QStringLiteral("autosave"));
}

std::vector<Autosave::LeftOver> Autosave::LeftOvers()
{
    std::vector<LeftOver> found;
    const QFileInfoList files =
        QDir(Folder()).entryInfoList({QStringLiteral("*.zandrel")}, QDir::Files, QDir::Time);
    for (const QFileInfo& file : files) {
        // This program makes no links here: one is someone else's way to have a
        // file elsewhere recovered and then written over. Only the link goes.
        if (file.isSymLink()) {
            std::fprintf(stderr, "zandrel: %s\n",
                         qUtf8Printable(tr("\"%1\" is a link, not a picture written aside; it is removed.")
                                            .arg(file.absoluteFilePath())));
            QFile::remove(file.absoluteFilePath());
            continue;
        }
        if (!FileLock::IsHeld(LockOf(file.absoluteFilePath())))
            found.push_back(LeftOver{file.absoluteFilePath(), file.lastModified(), nullptr});
    }
    return found;
}

bool Autosave::Claim(LeftOver& leftOver)
{
    if (!leftOver.lock)
        leftOver.lock = Lock(leftOver.fileName);
    return leftOver.lock != nullptr;
}

void Autosave::Discard(LeftOver& leftOver)
{
    if (!Claim(leftOver))
        return;
    QFile::remove(leftOver.fileName);
    leftOver.lock.reset();
}

Autosave::Autosave(QObject* parent) : QObject(parent), m_longestMs(LongestWait()), m_schedule(m_longestMs)
{
    m_clock.start();
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &Autosave::WriteNow);
    connect(&m_writing, &QFutureWatcher<Status>::finished, this, &Autosave::WriteEnded);
}

Autosave::~Autosave()
{
    // An instance that ends without a word (its window destroyed) keeps what it
    // wrote: only a normal end removes it.
    m_writing.waitForFinished();
}

void Autosave::Follow(TProject* project)
{
    Remove();
    m_project = project;
    m_schedule = AutosaveSchedule(m_longestMs);
    if (project) {
        connect(project->GetHistory(), &QUndoStack::cleanChanged, this, &Autosave::Update);
        connect(project->GetHistory(), &QUndoStack::indexChanged, this, &Autosave::Update);
        project->SetOnDragChange([this] { Update(); });
    }
    Plan();
}

void Autosave::Adopt(TProject* project, LeftOver leftOver)
{
    Follow(project);
    m_fileName = leftOver.fileName;
    m_lock = std::move(leftOver.lock);
}

void Autosave::Remove()
{
    m_timer.stop();
    if (m_schedule.IsWriting()) {
        m_writing.waitForFinished();
        WriteEnded();
    }
    RemoveFile();
    EndFailure();
    m_timer.stop();
    m_lock.reset();
    m_fileName.clear();
    if (m_project) {
        m_project->GetHistory()->disconnect(this);
        m_project->SetOnDragChange({});
    }
    m_project = nullptr;
}

void Autosave::Update()
{
    if (!m_project)
        return;
    if (m_project->IsModified()) {
        m_schedule.Changed(Now());
    } else {
        m_schedule.Clean();
        RemoveFile();
        EndFailure();
    }
    Plan();
}

void Autosave::Plan()
{
    if (const std::optional<qint64> due = m_schedule.Due())
        m_timer.start(int(std::clamp<qint64>(*due - Now(), 0, m_longestMs)));
    else
        m_timer.stop();
}

void Autosave::WriteNow()
{
    if (!m_project || m_schedule.IsWriting() || !m_project->IsModified())
        return;
    // Only its owner may read what is drawn: the folder is made so at each write,
    // and a folder that cannot be made fails the write with its reason.
    const Status folder = MakePrivateFolder(Folder());
    if (m_fileName.isEmpty()) {
        // Named by when and by which process it started, and held by this instance.
        static std::atomic<int> made{0};
        const QString name = QStringLiteral("%1-%2-%3.zandrel")
                                 .arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss")))
                                 .arg(QCoreApplication::applicationPid())
                                 .arg(++made);
        m_fileName = QDir(Folder()).filePath(name);
        m_lock = Lock(m_fileName);
    }
    m_schedule.Started();
    m_removeWhenWritten = false;
    m_writing.setFuture(
        QtConcurrent::run(WorkThreads(), [snapshot = TProjectFile::Take(*m_project), fileName = m_fileName, folder] {
            if (!folder)
                return folder;
            return TProjectFile::Write(snapshot, fileName, Links::NotFollowed);
        }));
}

void Autosave::WriteEnded()
{
    // Called at once by Remove, which waits for the write; the signal comes later.
    if (!m_schedule.IsWriting())
        return;
    const Status written = m_writing.result();
    m_schedule.Finished(bool(written), Now());
    if (written) {
        EndFailure();
    } else {
        m_failing = true;
        emit Failed(tr("The picture could not be written aside, it will be tried again: %1")
                        .arg(written.ErrorMessage()));
    }
    if (m_removeWhenWritten || (m_project && !m_project->IsModified()))
        RemoveFile();
    Plan();
}

void Autosave::EndFailure()
{
    if (std::exchange(m_failing, false))
        emit FailureOver();
}

void Autosave::RemoveFile()
{
    if (m_schedule.IsWriting()) {
        m_removeWhenWritten = true;
        return;
    }
    if (!m_fileName.isEmpty())
        QFile::remove(m_fileName);
}

} // namespace Zandrel
