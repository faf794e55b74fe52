// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/files/AutosaveSchedule.h"
#include "platform/Result.h"
#include "platform/io/FileLock.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QFutureWatcher>
#include <QObject>
#include <QString>
#include <QTimer>

#include <memory>
#include <vector>

namespace Zandrel {

class TProject;

// Writes the current picture aside while it has changes that are not saved, as a
// project file in the program's own data folder, one file for each running
// instance, so that a crash loses at most the last thirty seconds of work. The file
// is written on another thread from a snapshot: drawing does not wait for it.
class Autosave : public QObject {
    Q_OBJECT
public:
    // An autosave left by an instance that did not end normally. It is listed free
    // and held only once claimed, so that listing thousands keeps no file open; an
    // instance starting at the same time may list it too, but only one claims it.
    struct LeftOver {
        QString fileName;
        QDateTime written;
        std::unique_ptr<FileLock> lock;
    };
    static QString Folder();
    // The autosaves whose instances are gone, newest first, none of them claimed.
    static std::vector<LeftOver> LeftOvers();
    // Holds the left-over for this instance; false when another instance holds it now.
    static bool Claim(LeftOver& leftOver);
    // Removes the left-over, unless another instance holds it now.
    static void Discard(LeftOver& leftOver);

    explicit Autosave(QObject* parent = nullptr);
    ~Autosave() override;

    // Follows this picture from now on. What was written aside for the one before is
    // removed: it was saved or let go. That one must still exist.
    void Follow(TProject* project);
    // Follows a picture recovered from the claimed left-over, which becomes this instance's own.
    void Adopt(TProject* project, LeftOver leftOver);
    // The picture was saved, let go or never changed: nothing is kept aside, and the
    // picture is no longer followed.
    void Remove();
    // Where this instance writes, once it has written.
    QString FileName() const { return m_fileName; }

signals:
    // An autosave failed, and is tried again later; said at each failure.
    void Failed(const QString& message);
    // What failed is over: a picture was written aside again, or nothing is to be.
    void FailureOver();

private:
    void Update();
    void Plan();
    void WriteNow();
    void WriteEnded();
    void RemoveFile();
    void EndFailure();
    qint64 Now() const { return m_clock.elapsed(); }

    TProject* m_project = nullptr;
    const qint64 m_longestMs;
    AutosaveSchedule m_schedule;
    QElapsedTimer m_clock;
    QTimer m_timer;
    QFutureWatcher<Status> m_writing;
    QString m_fileName;
    std::unique_ptr<FileLock> m_lock;
    bool m_removeWhenWritten = false;
    bool m_failing = false;
};

} // namespace Zandrel
