// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/io/AtomicFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStorageInfo>
#include <QTemporaryFile>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>

#include <unistd.h>

#ifdef Q_OS_LINUX
#include <fcntl.h>
#endif

namespace Zandrel {

namespace {

// The sentences the user reads, translatable under this file's name.
struct Messages {
    Q_DECLARE_TR_FUNCTIONS(AtomicFile)
};

QString NoSpaceReason()
{
    return QString::fromLocal8Bit(std::strerror(ENOSPC));
}

// Passes every write on to the file until all of it is written or the system
// refuses: a write that fills the disk comes back short without a reason, and
// only the next one says why. That first reason is kept in Reason(): whatever
// the encoder tries after a failure (seek, close) may say less.
class CheckedWrites : public QIODevice {
public:
    explicit CheckedWrites(QIODevice& file) : m_file(file) { open(QIODevice::WriteOnly | QIODevice::Unbuffered); }

    bool Failed() const { return m_failed; }
    const QString& Reason() const { return m_reason; }

    bool seek(qint64 position) override
    {
        if (!m_file.seek(position)) {
            Fail(m_file.errorString());
            return false;
        }
        return QIODevice::seek(position);
    }

    qint64 size() const override { return m_file.size(); }

protected:
    qint64 readData(char*, qint64) override { return -1; }

    qint64 writeData(const char* data, qint64 length) override
    {
        qint64 done = 0;
        while (done < length) {
            const qint64 written = m_file.write(data + done, length - done);
            if (written <= 0) {
                Fail(written < 0 ? m_file.errorString() : NoSpaceReason());
                return -1;
            }
            done += written;
        }
        return length;
    }

private:
    void Fail(const QString& reason)
    {
        if (std::exchange(m_failed, true))
            return;
        m_reason = reason;
        setErrorString(reason);
    }

    QIODevice& m_file;
    bool m_failed = false;
    QString m_reason;
};

Error CouldNotWrite(const QString& fileName, const QString& reason, bool cancelled = false)
{
    return Error{Messages::tr("\"%1\" could not be written: %2").arg(fileName, reason), false, cancelled};
}

Error CouldNotWrite(const QString& fileName, const Status& encoded)
{
    return CouldNotWrite(fileName, encoded.ErrorMessage(), encoded.GetError().cancelled);
}

// Encoding failed, or it is over and the work was told to stop before the new contents replace anything.
Status Encoded(const Status& encoded, const Progress& progress)
{
    if (encoded && !GoOn(progress, 1.0))
        return Cancelled();
    return encoded;
}

// Encodes into the open file, the reason of a failure taken from the system where it gave one.
Status EncodeInto(QFileDevice& file, const std::function<Status(QIODevice&)>& encode)
{
    CheckedWrites device(file);
    const Status encoded = encode(device);
    if (device.Failed())
        return Error{device.Reason()};
    if (!encoded)
        return encoded;
    return {};
}

// Makes room for the file to grow to the size before a byte of it is changed: a
// disk that fills up halfway would otherwise leave it neither old nor new.
Status ReserveRoom(QFile& target, qint64 size)
{
    const qint64 growth = size - target.size();
    if (growth <= 0)
        return {};
    const QStorageInfo storage(QFileInfo(target.fileName()).absolutePath());
    if (storage.isValid() && storage.bytesAvailable() < growth)
        return Error{NoSpaceReason()};
#ifdef Q_OS_LINUX
    // Reserved for real, without changing the file's size, where the file system can.
    if (::fallocate(target.handle(), FALLOC_FL_KEEP_SIZE, 0, size) != 0 && errno != EOPNOTSUPP && errno != ENOSYS)
        return Error{QString::fromLocal8Bit(std::strerror(errno))};
#endif
    return {};
}

// A writable file in a folder where no new file can be made: the new contents are
// made complete elsewhere first, and copied over the old file only once there is
// room for all of them.
Status WriteInPlace(const QString& fileName, const std::function<Status(QIODevice&)>& encode,
                    const Progress& progress)
{
    QTemporaryFile staged(QDir(QDir::tempPath()).filePath(QStringLiteral("zandrel-save-XXXXXX")));
    if (!staged.open())
        return CouldNotWrite(fileName, staged.errorString());
    if (const Status encoded = Encoded(EncodeInto(staged, encode), progress); !encoded)
        return CouldNotWrite(fileName, encoded);
    if (!staged.flush() || !staged.seek(0))
        return CouldNotWrite(fileName, staged.errorString());

    QFile target(fileName);
    if (!target.open(QIODevice::ReadWrite | QIODevice::Unbuffered))
        return CouldNotWrite(fileName, target.errorString());
    const qint64 size = staged.size();
    if (const Status room = ReserveRoom(target, size); !room)
        return CouldNotWrite(fileName, room.ErrorMessage());
    constexpr qint64 kChunk = 1 << 20;
    CheckedWrites device(target);
    while (!staged.atEnd()) {
        const QByteArray chunk = staged.read(kChunk);
        if (chunk.isEmpty())
            return CouldNotWrite(fileName, staged.errorString());
        if (device.write(chunk) != chunk.size())
            return CouldNotWrite(fileName, device.Reason());
    }
    if (!target.resize(size) || !target.flush())
        return CouldNotWrite(fileName, target.errorString());
    return {};
}

// The new file made beside the path and renamed over its name, a link's included:
// QSaveFile would write to the link's target.
Status WriteNotFollowing(const QString& fileName, const std::function<Status(QIODevice&)>& encode,
                         const Progress& progress)
{
    const QFileInfo target(fileName);
    QTemporaryFile file(target.absoluteDir().filePath(target.fileName() + QStringLiteral(".XXXXXX")));
    if (!file.open())
        return CouldNotWrite(fileName, file.errorString());
    if (const Status encoded = Encoded(EncodeInto(file, encode), progress); !encoded)
        return CouldNotWrite(fileName, encoded);
    if (!file.flush())
        return CouldNotWrite(fileName, file.errorString());
    if (::fsync(file.handle()) != 0 ||
        std::rename(QFile::encodeName(file.fileName()).constData(), QFile::encodeName(fileName).constData()) != 0)
        return CouldNotWrite(fileName, QString::fromLocal8Bit(std::strerror(errno)));
    file.setAutoRemove(false);
    return {};
}

} // namespace

Status WriteAtomically(const QString& fileName, const std::function<Status(QIODevice&)>& encode, Links links,
                       const Progress& progress)
{
    if (const std::optional<QString> refusal = WriteRefusal(fileName, links))
        return CouldNotWrite(fileName, *refusal);
    if (links == Links::NotFollowed)
        return WriteNotFollowing(fileName, encode, progress);
    QSaveFile file(fileName);
    // Unbuffered, so that every write reports its own failure: the last piece, left
    // in a buffer, would be flushed inside commit(), which does not report it.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        const QFileInfo target(fileName);
        if (target.isFile() && target.isWritable())
            return WriteInPlace(fileName, encode, progress);
        return CouldNotWrite(fileName, file.errorString());
    }
    if (const Status encoded = Encoded(EncodeInto(file, encode), progress); !encoded) {
        file.cancelWriting();
        return CouldNotWrite(fileName, encoded);
    }
    if (!file.commit())
        return CouldNotWrite(fileName, file.errorString());
    return {};
}

} // namespace Zandrel
