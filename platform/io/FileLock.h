// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <memory>

namespace Zandrel {

// A lock that the system lets go of when its process ends, however it ends: an
// advisory lock on a lock file, which stays open while the lock is held. Nothing
// goes stale, and whether a lock is held can be told without keeping anything open.
class FileLock {
public:
    // Takes the lock; nothing when a running process holds it or the lock file cannot be made.
    static std::unique_ptr<FileLock> TryTake(const QString& lockFileName);
    // Whether a running process holds the lock now.
    static bool IsHeld(const QString& lockFileName);

    // Removes the lock file, then lets the lock go.
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

private:
    FileLock(QString fileName, int descriptor) : m_fileName(std::move(fileName)), m_descriptor(descriptor) {}

    QString m_fileName;
    int m_descriptor;
};

} // namespace Zandrel
