#pragma once

#include "platform/Result.h"

#include <QByteArray>
#include <QIODevice>
#include <QString>

#include <cstdint>
#include <vector>

namespace Zandrel {

// Reads entries of a ZIP archive, stored or deflated, checking every size and
// offset against the file and every entry's CRC-32. Nothing is allocated for what
// a header merely claims: an entry is read up to a limit the caller sets.
class ZipReader {
public:
    // The archive's directory, or why the device holds no archive this can read.
    // |damaged| says that the archive is damaged, with %1 for what is wrong: the
    // caller knows what the user thinks the file is.
    static Result<ZipReader> Open(QIODevice& device, const QString& damaged = DamagedArchive());
    static QString DamagedArchive();

    bool Contains(const QString& name) const;
    // The entry's bytes; refused when it is larger than |maxSize| or damaged.
    Result<QByteArray> Read(const QString& name, qint64 maxSize) const;

private:
    struct Entry {
        QString name;
        std::uint16_t method;
        std::uint32_t crc;
        std::uint32_t compressedSize;
        std::uint32_t size;
        std::uint32_t headerOffset;
    };
    ZipReader(QIODevice& device, std::vector<Entry> entries, qint64 dataEnd, QString damaged);
    const Entry* Find(const QString& name) const;

    QIODevice* m_device;
    std::vector<Entry> m_entries;
    // Entry data ends before the directory.
    qint64 m_dataEnd;
    QString m_damaged;
};

} // namespace Zandrel
