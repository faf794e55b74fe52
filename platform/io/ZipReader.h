// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Result.h"

#include <QByteArray>
#include <QIODevice>
#include <QString>

#include <memory>

class QuaZip;

namespace Zandrel {

// Reads entries of a ZIP archive, stored or deflated, checking every entry's
// CRC-32. Nothing is allocated for what a header merely claims: an entry is read
// up to a limit the caller sets, and no further than its header says.
class ZipReader {
public:
    // The archive's directory, or why the device holds no archive this can read.
    // |damaged| says that the archive is damaged, with %1 for what is wrong: the
    // caller knows what the user thinks the file is.
    static Result<ZipReader> Open(QIODevice& device, const QString& damaged = DamagedArchive());
    static QString DamagedArchive();
    ZipReader(ZipReader&&) noexcept;
    ZipReader& operator=(ZipReader&&) noexcept;
    ~ZipReader();

    bool Contains(const QString& name) const;
    // The entry's bytes; refused when it is larger than |maxSize| or damaged.
    Result<QByteArray> Read(const QString& name, qint64 maxSize) const;
    // The entry's first |count| bytes, or all of it if it is shorter: a look at its
    // header. Their CRC-32 is not checked, as the rest is not read.
    Result<QByteArray> ReadStart(const QString& name, qint64 count) const;

private:
    ZipReader(std::unique_ptr<QuaZip> zip, QString damaged);
    Error Damaged(const QString& what) const;

    std::unique_ptr<QuaZip> m_zip;
    QString m_damaged;
};

} // namespace Zandrel
