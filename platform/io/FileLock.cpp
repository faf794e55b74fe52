// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/io/FileLock.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Zandrel {

namespace {

int OpenLockFile(const QString& fileName, int flags)
{
    const QByteArray path = QFile::encodeName(fileName);
    int descriptor;
    do
        descriptor = ::open(path.constData(), flags | O_CLOEXEC | O_NOFOLLOW, 0600);
    while (descriptor < 0 && errno == EINTR);
    return descriptor;
}

// Whether the open lock file is still the one the name leads to: a holder removes
// its lock file before letting go, and a lock taken on a removed one locks nothing.
bool StillNamed(int descriptor, const QString& fileName)
{
    struct stat open {};
    struct stat named {};
    return ::fstat(descriptor, &open) == 0 && ::lstat(QFile::encodeName(fileName).constData(), &named) == 0 &&
           open.st_dev == named.st_dev && open.st_ino == named.st_ino;
}

} // namespace

std::unique_ptr<FileLock> FileLock::TryTake(const QString& lockFileName)
{
    // A lock file removed between opening and locking it is made again, once.
    for (int attempt = 0; attempt < 2; ++attempt) {
        const int descriptor = OpenLockFile(lockFileName, O_RDWR | O_CREAT);
        if (descriptor < 0)
            return nullptr;
        if (::flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
            ::close(descriptor);
            return nullptr;
        }
        if (StillNamed(descriptor, lockFileName))
            return std::unique_ptr<FileLock>(new FileLock(lockFileName, descriptor));
        ::close(descriptor);
    }
    return nullptr;
}

bool FileLock::IsHeld(const QString& lockFileName)
{
    const int descriptor = OpenLockFile(lockFileName, O_RDONLY);
    if (descriptor < 0)
        return false;
    const bool held = ::flock(descriptor, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(descriptor);
    return held;
}

FileLock::~FileLock()
{
    QFile::remove(m_fileName);
    ::close(m_descriptor);
}

} // namespace Zandrel
