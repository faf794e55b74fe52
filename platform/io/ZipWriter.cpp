// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/io/ZipWriter.h"

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipnewinfo.h>

#include <QCoreApplication>
#include <QDateTime>

#include <zlib.h>

#include <limits>

namespace Zandrel {

namespace {

// The sentences the user reads, translatable under this file's name.
struct Messages {
    Q_DECLARE_TR_FUNCTIONS(ZipWriter)
};

// Without ZIP64, no offset or size may pass 4 GB.
constexpr qint64 kLimit = std::numeric_limits<std::uint32_t>::max();

// 1 January 1980, the earliest date the format has: archives of the same project are byte for byte the same.
QuaZipNewInfo EntryInfo(const QString& name)
{
    QuaZipNewInfo info(name);
    info.dateTime = QDateTime(QDate(1980, 1, 1), QTime(0, 0));
    // No file attributes or permissions are recorded, so these bytes do not vary either.
    info.externalAttr = 0;
    return info;
}

} // namespace

ZipWriter::ZipWriter(QIODevice& device) : m_device(device), m_zip(std::make_unique<QuaZip>(&device))
{
    // The device belongs to the caller, who finishes the write (flush, sync, rename).
    m_zip->setAutoClose(false);
    m_zip->setZip64Enabled(false);
    m_zip->setUtf8Enabled(true);
    // Without a descriptor after the data, an entry's sizes and CRC-32 go into its local header,
    // which is filled in once the data is written; hence the need to seek.
    m_zip->setDataDescriptorWritingEnabled(false);
    // A constructor cannot return a Status, so a failed open is noticed by the isOpen checks in
    // Add and Finish.
    m_zip->open(QuaZip::mdCreate);
}

ZipWriter::~ZipWriter() = default;

Error ZipWriter::Failure() const
{
    // QIODevice gives "Unknown error" when no error was set; that tells the user nothing, so the
    // ZIP library's error number is used instead.
    if (!m_device.errorString().isEmpty() && m_device.errorString() != QLatin1String("Unknown error"))
        return Error{m_device.errorString()};
    return Error{Messages::tr("the archive could not be written (error %1).").arg(m_zip->getZipError())};
}

Status ZipWriter::WithinLimit() const
{
    // Judges by the device's position, which stands for the size only while the device is at the
    // end of what was written.
    if (m_device.pos() > kLimit)
        return Error{Messages::tr("the archive would be larger than 4 GB.")};
    return {};
}

Status ZipWriter::Add(const QString& name, int method, const std::function<Status(QIODevice&)>& write)
{
    if (!m_zip->isOpen())
        return Failure();
    if (Status within = WithinLimit(); !within)
        return within;
    QuaZipFile entry(m_zip.get());
    const int level = method == Z_DEFLATED ? Z_DEFAULT_COMPRESSION : 0;
    if (!entry.open(QIODevice::WriteOnly, EntryInfo(name), nullptr, 0, method, level))
        return Failure();
    // The callback's own reason, such as a cancellation, is returned as it is; the entry's
    // destructor closes the entry.
    if (Status written = write(entry); !written)
        return written;
    // Closing flushes the remaining compressed data and completes the header, so the error is
    // asked for only afterwards.
    entry.close();
    if (entry.getZipError() != ZIP_OK)
        return Failure();
    // Checked again because this entry may itself have passed the limit.
    return WithinLimit();
}

Status ZipWriter::AddDeflated(const QString& name, const QByteArray& data)
{
    if (data.size() > kLimit)
        return Error{Messages::tr("the archive would be larger than 4 GB.")};
    // Capturing |data| by reference is enough, as Add calls the function before it returns.
    return Add(name, Z_DEFLATED, [this, &data](QIODevice& entry) -> Status {
        if (entry.write(data) != data.size())
            return Failure();
        return {};
    });
}

Status ZipWriter::AddDeflated(const QString& name, const std::function<Status(QIODevice&)>& write)
{
    return Add(name, Z_DEFLATED, write);
}

Status ZipWriter::AddStored(const QString& name, const std::function<Status(QIODevice&)>& write)
{
    return Add(name, 0, write);
}

Status ZipWriter::Finish()
{
    if (!m_zip->isOpen())
        return Failure();
    // Writes the central directory, which adds bytes of its own: hence the last look at the limit.
    // The archive is no longer open after this, so a later Add or Finish fails.
    m_zip->close();
    if (m_zip->getZipError() != ZIP_OK)
        return Failure();
    return WithinLimit();
}

} // namespace Zandrel
