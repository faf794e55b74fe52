#include "platform/io/ZipReader.h"

#include "platform/io/ZipFormat.h"

#include <QCoreApplication>
#include <QtEndian>

#include <zlib.h>

#include <algorithm>

namespace Zandrel {

namespace {

// The sentences the user reads, translatable under this file's name.
struct Messages {
    Q_DECLARE_TR_FUNCTIONS(ZipReader)
};

using namespace ZipFormat;

constexpr qint64 kEndSize = 22;
constexpr qint64 kLocalHeaderSize = 30;
constexpr qint64 kCentralHeaderSize = 46;
// An archive comment is at most this long, so the end record is within the last 64 KB.
constexpr qint64 kMaxComment = 0xFFFF;
// Archives written by this program hold two entries; a few more are tolerated.
constexpr int kMaxEntries = 64;
constexpr qint64 kChunk = 1 << 20;

// |damaged| is the caller's sentence for a damaged archive, with %1 for what is wrong.
Error Damaged(const QString& damaged, const QString& what)
{
    return Error{QString(damaged).arg(what)};
}

std::uint16_t U16(const QByteArray& bytes, qint64 at)
{
    return qFromLittleEndian<std::uint16_t>(bytes.constData() + at);
}

std::uint32_t U32(const QByteArray& bytes, qint64 at)
{
    return qFromLittleEndian<std::uint32_t>(bytes.constData() + at);
}

bool ReadAt(QIODevice& device, qint64 offset, qint64 length, QByteArray& bytes)
{
    if (!device.seek(offset))
        return false;
    bytes = device.read(length);
    return bytes.size() == length;
}

std::uint32_t Crc32(const QByteArray& data)
{
    return static_cast<std::uint32_t>(crc32_z(crc32_z(0, nullptr, 0), reinterpret_cast<const Bytef*>(data.constData()),
                                              static_cast<z_size_t>(data.size())));
}

// Raw deflate into at most |size| bytes, in pieces, so that a lying header costs nothing.
Result<QByteArray> Inflated(const QByteArray& compressed, std::uint32_t size, const QString& damaged)
{
    z_stream stream{};
    if (inflateInit2(&stream, -MAX_WBITS) != Z_OK)
        return Error{Messages::tr("there is not enough memory.")};
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(compressed.constData()));
    stream.avail_in = static_cast<uInt>(compressed.size());
    QByteArray out;
    int result = Z_OK;
    while (result == Z_OK) {
        const qint64 produced = out.size();
        const qint64 room = std::min<qint64>(kChunk, qint64(size) + 1 - produced);
        if (room <= 0)
            break;
        out.resize(produced + room);
        stream.next_out = reinterpret_cast<Bytef*>(out.data() + produced);
        stream.avail_out = static_cast<uInt>(room);
        result = inflate(&stream, Z_NO_FLUSH);
        out.resize(produced + room - stream.avail_out);
    }
    inflateEnd(&stream);
    if (result != Z_STREAM_END || out.size() != qint64(size))
        return Damaged(damaged, Messages::tr("an entry's compressed data is damaged"));
    return out;
}

} // namespace

ZipReader::ZipReader(QIODevice& device, std::vector<Entry> entries, qint64 dataEnd, QString damaged)
    : m_device(&device)
    , m_entries(std::move(entries))
    , m_dataEnd(dataEnd)
    , m_damaged(std::move(damaged))
{
}

QString ZipReader::DamagedArchive()
{
    return Messages::tr("it is damaged or not a ZIP archive (%1).");
}

Result<ZipReader> ZipReader::Open(QIODevice& device, const QString& damaged)
{
    const qint64 fileSize = device.size();
    if (fileSize < kEndSize)
        return Damaged(damaged, Messages::tr("it is too short"));
    const qint64 tailSize = std::min(fileSize, kEndSize + kMaxComment);
    QByteArray tail;
    if (!ReadAt(device, fileSize - tailSize, tailSize, tail))
        return Error{device.errorString()};
    qint64 end = -1;
    for (qint64 at = tailSize - kEndSize; at >= 0 && end < 0; --at)
        if (U32(tail, at) == kEndSignature && at + kEndSize + U16(tail, at + 20) == tailSize)
            end = at;
    if (end < 0)
        return Damaged(damaged, Messages::tr("its directory is missing"));
    const int count = U16(tail, end + 10);
    const qint64 directorySize = U32(tail, end + 12);
    const qint64 directoryOffset = U32(tail, end + 16);
    const qint64 endOffset = fileSize - tailSize + end;
    if (count > kMaxEntries)
        return Damaged(damaged, Messages::tr("it claims %1 entries").arg(count));
    if (directoryOffset + directorySize > endOffset)
        return Damaged(damaged, Messages::tr("its directory lies beyond its end"));
    QByteArray directory;
    if (!ReadAt(device, directoryOffset, directorySize, directory))
        return Error{device.errorString()};
    std::vector<Entry> entries;
    qint64 at = 0;
    for (int i = 0; i < count; ++i) {
        if (at + kCentralHeaderSize > directorySize || U32(directory, at) != kCentralHeaderSignature)
            return Damaged(damaged, Messages::tr("its directory is damaged"));
        const qint64 nameLength = U16(directory, at + 28);
        const qint64 skipped = qint64(U16(directory, at + 30)) + U16(directory, at + 32);
        if (at + kCentralHeaderSize + nameLength + skipped > directorySize)
            return Damaged(damaged, Messages::tr("its directory is damaged"));
        Entry entry{QString::fromUtf8(directory.mid(at + kCentralHeaderSize, nameLength)), U16(directory, at + 10),
                    U32(directory, at + 16), U32(directory, at + 20), U32(directory, at + 24), U32(directory, at + 42)};
        entries.push_back(entry);
        at += kCentralHeaderSize + nameLength + skipped;
    }
    return ZipReader(device, std::move(entries), directoryOffset, damaged);
}

const ZipReader::Entry* ZipReader::Find(const QString& name) const
{
    const auto found = std::find_if(m_entries.begin(), m_entries.end(),
                                    [&name](const Entry& entry) { return entry.name == name; });
    return found == m_entries.end() ? nullptr : &*found;
}

bool ZipReader::Contains(const QString& name) const
{
    return Find(name) != nullptr;
}

Result<QByteArray> ZipReader::Read(const QString& name, qint64 maxSize) const
{
    const Entry* entry = Find(name);
    if (!entry)
        return Damaged(m_damaged, Messages::tr("\"%1\" is missing").arg(name));
    if (entry->size > maxSize)
        return Error{Messages::tr("its \"%1\" is larger than the %2 MB it may have.").arg(name).arg(maxSize >> 20)};
    if (entry->method != kStored && entry->method != kDeflated)
        return Error{Messages::tr("its \"%1\" is compressed in a way this program does not read.").arg(name)};
    QByteArray header;
    if (!ReadAt(*m_device, entry->headerOffset, kLocalHeaderSize, header) ||
        U32(header, 0) != kLocalHeaderSignature)
        return Damaged(m_damaged, Messages::tr("\"%1\" is cut short").arg(name));
    const qint64 dataOffset = qint64(entry->headerOffset) + kLocalHeaderSize + U16(header, 26) + U16(header, 28);
    if (dataOffset + entry->compressedSize > m_dataEnd)
        return Damaged(m_damaged, Messages::tr("\"%1\" is cut short").arg(name));
    if (entry->method == kStored && entry->compressedSize != entry->size)
        return Damaged(m_damaged, Messages::tr("\"%1\" is damaged").arg(name));
    QByteArray data;
    if (!ReadAt(*m_device, dataOffset, entry->compressedSize, data))
        return Damaged(m_damaged, Messages::tr("\"%1\" is cut short").arg(name));
    if (entry->method == kDeflated) {
        Result<QByteArray> inflated = Inflated(data, entry->size, m_damaged);
        if (!inflated)
            return inflated;
        data = inflated.TakeValue();
    }
    if (Crc32(data) != entry->crc)
        return Damaged(m_damaged, Messages::tr("\"%1\" is damaged").arg(name));
    return data;
}

} // namespace Zandrel
