// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/io/FileTargets.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStringList>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace Zandrel {

namespace {

// The sentences the user reads, translatable under this file's name.
struct Messages {
    Q_DECLARE_TR_FUNCTIONS(FileTargets)
};

// What is at the path instead of a regular file, as a reason; nothing for a regular file.
std::optional<QString> NotAFile(mode_t mode)
{
    if (S_ISREG(mode))
        return std::nullopt;
    if (S_ISDIR(mode))
        return Messages::tr("it is a folder, not a file.");
    if (S_ISFIFO(mode))
        return Messages::tr("it is a named pipe (FIFO), not a file.");
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return Messages::tr("it is a device, not a file.");
    if (S_ISSOCK(mode))
        return Messages::tr("it is a socket, not a file.");
    if (S_ISLNK(mode))
        return Messages::tr("it is a symbolic link, which is not followed here.");
    return Messages::tr("it is not a regular file.");
}

QString SystemReason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// A name read from bytes that are not UTF-8 holds replacement characters: the file
// is there, but under a name that cannot be given back. Only a plain missing file
// is no file to open at all.
Error Missing(const QString& fileName)
{
    if (fileName.contains(QChar::ReplacementCharacter))
        return Error{Messages::tr("its name is not valid UTF-8, so the file cannot be found by it; rename the file.")};
    return Error{Messages::tr("there is no such file."), true};
}

} // namespace

std::optional<QString> WriteRefusal(const QString& fileName, Links links)
{
    const QByteArray path = QFile::encodeName(fileName);
    struct stat status {};
    const int found = links == Links::Followed ? ::stat(path.constData(), &status) : ::lstat(path.constData(), &status);
    if (found != 0)
        return std::nullopt;
    if (links == Links::NotFollowed && S_ISLNK(status.st_mode))
        return std::nullopt;
    return NotAFile(status.st_mode);
}

Result<std::unique_ptr<QFile>> OpenForReading(const QString& fileName, Links links)
{
    // Not blocking, so that a named pipe with no writer is refused rather than waited on.
    int flags = O_RDONLY | O_CLOEXEC | O_NONBLOCK;
    if (links == Links::NotFollowed)
        flags |= O_NOFOLLOW;
    const int descriptor = ::open(QFile::encodeName(fileName).constData(), flags);
    if (descriptor < 0) {
        const int error = errno;
        if (error == ENOENT)
            return Missing(fileName);
        if (error == ELOOP && links == Links::NotFollowed)
            return Error{NotAFile(S_IFLNK).value_or(SystemReason(error))};
        return Error{SystemReason(error)};
    }
    struct stat status {};
    const std::optional<QString> refusal =
        ::fstat(descriptor, &status) != 0 ? SystemReason(errno) : NotAFile(status.st_mode);
    if (refusal || ::fcntl(descriptor, F_SETFL, O_RDONLY) != 0) {
        const QString reason = refusal.value_or(SystemReason(errno));
        ::close(descriptor);
        return Error{reason};
    }
    auto file = std::make_unique<QFile>(fileName);
    if (!file->open(descriptor, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        const QString reason = file->errorString();
        ::close(descriptor);
        return Error{reason};
    }
    return file;
}

Status MakePrivateFolder(const QString& path)
{
    constexpr mode_t kOwnerOnly = S_IRWXU;
    const QString folder = QDir::cleanPath(QDir(path).absolutePath());
    QStringList missing;
    for (QFileInfo at(folder); !at.exists() && !at.isRoot(); at.setFile(at.absolutePath()))
        missing.prepend(at.absoluteFilePath());
    for (const QString& made : missing)
        if (::mkdir(QFile::encodeName(made).constData(), kOwnerOnly) != 0 && errno != EEXIST)
            return Error{Messages::tr("\"%1\" could not be made: %2").arg(made, SystemReason(errno))};
    if (!QFileInfo(folder).isDir())
        return Error{Messages::tr("\"%1\" is not a folder.").arg(folder)};
    if (::chmod(QFile::encodeName(folder).constData(), kOwnerOnly) != 0)
        return Error{Messages::tr("\"%1\" could not be made private: %2").arg(folder, SystemReason(errno))};
    return {};
}

} // namespace Zandrel
