// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/io/ZipReader.h"

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipfileinfo.h>

#include <QCoreApplication>

#include <zlib.h>

#include <algorithm>
#include <utility>

namespace Zandrel {

namespace {

// The sentences the user reads, translatable under this file's name.
struct Messages {
    Q_DECLARE_TR_FUNCTIONS(ZipReader)
};

// Archives written by this program hold two entries; a few more are tolerated.
constexpr int kMaxEntries = 64;
// Read grows its buffer by at most this much at a time.
constexpr qint64 kChunk = 1 << 20;

} // namespace

ZipReader::ZipReader(std::unique_ptr<QuaZip> zip, QString damaged) : m_zip(std::move(zip)), m_damaged(std::move(damaged))
{
}

// The moves and the destructor are defaulted here, where QuaZip is a complete type; the header
// only declares it, and unique_ptr needs the full type to delete it.
ZipReader::ZipReader(ZipReader&&) noexcept = default;
ZipReader& ZipReader::operator=(ZipReader&&) noexcept = default;
ZipReader::~ZipReader() = default;

QString ZipReader::DamagedArchive()
{
    return Messages::tr("it is damaged or not a ZIP archive (%1).");
}

// Puts |what| in place of the %1 in the caller's sentence, so m_damaged has to contain that
// marker.
Error ZipReader::Damaged(const QString& what) const
{
    return Error{QString(m_damaged).arg(what)};
}

Result<ZipReader> ZipReader::Open(QIODevice& device, const QString& damaged)
{
    auto zip = std::make_unique<QuaZip>(&device);
    // The device belongs to the caller.
    zip->setAutoClose(false);
    // The reader is built before the archive is opened so that the failures below can already be
    // told through Damaged, in the caller's words.
    ZipReader reader(std::move(zip), damaged);
    if (!reader.m_zip->open(QuaZip::mdUnzip))
        return reader.Damaged(Messages::tr("its directory is missing or damaged"));
    const int count = reader.m_zip->getEntriesCount();
    // A negative count is QuaZip's way of reporting an error, so it is refused along with counts
    // that are too high.
    if (count < 0 || count > kMaxEntries)
        return reader.Damaged(Messages::tr("it claims %1 entries").arg(count));
    return reader;
}

// Although const, this moves the archive's current entry, as Read and ReadStart do; each of them
// selects its entry by name first and relies on no earlier selection.
bool ZipReader::Contains(const QString& name) const
{
    return m_zip->setCurrentFile(name, QuaZip::csSensitive);
}

Result<QByteArray> ZipReader::Read(const QString& name, qint64 maxSize) const
{
    if (!m_zip->setCurrentFile(name, QuaZip::csSensitive))
        return Damaged(Messages::tr("\"%1\" is missing").arg(name));
    QuaZipFileInfo64 info;
    if (!m_zip->getCurrentFileInfo(&info))
        return Damaged(Messages::tr("\"%1\" is damaged").arg(name));
    // |maxSize| must not be negative: the cast would turn it into a huge limit. The message gives
    // whole megabytes, so 5242880 is shown as 5. This refusal and the two below bypass Damaged,
    // since they do not mean that the archive is broken.
    if (info.uncompressedSize > quint64(maxSize))
        return Error{Messages::tr("its \"%1\" is larger than the %2 MB it may have.").arg(name).arg(maxSize >> 20)};
    if (info.method != 0 && info.method != Z_DEFLATED)
        return Error{Messages::tr("its \"%1\" is compressed in a way this program does not read.").arg(name)};
    // Bit 0 of an entry's flags marks it as encrypted.
    if (info.flags & 1)
        return Error{Messages::tr("its \"%1\" is encrypted.").arg(name)};
    QuaZipFile entry(m_zip.get());
    if (!entry.open(QIODevice::ReadOnly))
        return Damaged(Messages::tr("\"%1\" is cut short").arg(name));
    // Read in pieces up to what the header says, so that a lying header costs nothing.
    const qint64 size = qint64(info.uncompressedSize);
    QByteArray data;
    // An entry of 2.5 MB takes steps of 1, 1 and 0.5 MB if each read is filled. After a short read
    // the array is trimmed to what arrived, and the next step goes on from there; an empty entry
    // skips the loop.
    while (data.size() < size) {
        const qint64 had = data.size();
        const qint64 piece = std::min(kChunk, size - had);
        data.resize(had + piece);
        const qint64 read = entry.read(data.data() + had, piece);
        if (read <= 0) {
            data.resize(had);
            break;
        }
        data.resize(had + read);
    }
    // The entry must also be at its end: one that holds more data than its header says is refused
    // too. This is asked before closing, while the entry can still tell.
    const bool whole = data.size() == size && entry.atEnd();
    entry.close();
    if (!whole)
        return Damaged(Messages::tr("\"%1\" is cut short").arg(name));
    // Closing checks the CRC-32 of what was read.
    if (entry.getZipError() != UNZ_OK)
        return Damaged(Messages::tr("\"%1\" is damaged").arg(name));
    return data;
}

Result<QByteArray> ZipReader::ReadStart(const QString& name, qint64 count) const
{
    if (!m_zip->setCurrentFile(name, QuaZip::csSensitive))
        return Damaged(Messages::tr("\"%1\" is missing").arg(name));
    QuaZipFile entry(m_zip.get());
    if (!entry.open(QIODevice::ReadOnly))
        return Damaged(Messages::tr("\"%1\" is cut short").arg(name));
    // A shorter result is not an error here, so callers must check the length before they look
    // into the bytes.
    QByteArray start = entry.read(count);
    entry.close();
    return start;
}

} // namespace Zandrel
