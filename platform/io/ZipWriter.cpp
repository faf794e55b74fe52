#include "platform/io/ZipWriter.h"

#include "platform/io/ZipFormat.h"

#include <QCoreApplication>
#include <QtEndian>

#include <zlib.h>

#include <limits>

namespace Zandrel {

namespace {

// The sentences the user reads, translatable under this file's name.
struct Messages {
    Q_DECLARE_TR_FUNCTIONS(ZipWriter)
};

using namespace ZipFormat;

constexpr std::uint16_t kVersion = 20;
// Names are UTF-8.
constexpr std::uint16_t kUtf8Names = 0x0800;
// 1 January 1980, the earliest date the format has: archives of the same project are byte for byte the same.
constexpr std::uint16_t kDosDate = (1 << 5) | 1;
constexpr qint64 kLimit = std::numeric_limits<std::uint32_t>::max();

class LittleEndian {
public:
    LittleEndian& U16(std::uint16_t value)
    {
        char bytes[2];
        qToLittleEndian(value, bytes);
        m_bytes.append(bytes, 2);
        return *this;
    }
    LittleEndian& U32(std::uint32_t value)
    {
        char bytes[4];
        qToLittleEndian(value, bytes);
        m_bytes.append(bytes, 4);
        return *this;
    }
    LittleEndian& Bytes(const QByteArray& bytes)
    {
        m_bytes.append(bytes);
        return *this;
    }
    const QByteArray& Get() const { return m_bytes; }

private:
    QByteArray m_bytes;
};

// Passes writes on, counting them and their CRC-32. Sequential, so that encoders never seek.
class CheckSummingDevice : public QIODevice {
public:
    explicit CheckSummingDevice(QIODevice& target) : m_target(target) { open(QIODevice::WriteOnly); }
    bool isSequential() const override { return true; }
    std::uint32_t Crc() const { return static_cast<std::uint32_t>(m_crc); }
    qint64 Count() const { return m_count; }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 length) override
    {
        const qint64 written = m_target.write(data, length);
        if (written > 0) {
            m_crc = crc32_z(m_crc, reinterpret_cast<const Bytef*>(data), static_cast<z_size_t>(written));
            m_count += written;
        }
        return written;
    }

private:
    QIODevice& m_target;
    uLong m_crc = crc32_z(0, nullptr, 0);
    qint64 m_count = 0;
};

std::uint32_t Crc32(const QByteArray& data)
{
    const uLong empty = crc32_z(0, nullptr, 0);
    return static_cast<std::uint32_t>(
        crc32_z(empty, reinterpret_cast<const Bytef*>(data.constData()), static_cast<z_size_t>(data.size())));
}

// Raw deflate, as ZIP entries hold it.
QByteArray Deflated(const QByteArray& data)
{
    z_stream stream{};
    if (deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return {};
    QByteArray out(static_cast<qsizetype>(deflateBound(&stream, static_cast<uLong>(data.size()))), Qt::Uninitialized);
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.constData()));
    stream.avail_in = static_cast<uInt>(data.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    const int result = deflate(&stream, Z_FINISH);
    out.truncate(static_cast<qsizetype>(stream.total_out));
    deflateEnd(&stream);
    return result == Z_STREAM_END ? out : QByteArray();
}

} // namespace

ZipWriter::ZipWriter(QIODevice& device) : m_device(device) {}

Status ZipWriter::Write(const QByteArray& bytes)
{
    if (m_device.write(bytes) != bytes.size())
        return Error{m_device.errorString()};
    return {};
}

Status ZipWriter::CheckedOffset(std::uint32_t& offset) const
{
    const qint64 position = m_device.pos();
    if (position > kLimit)
        return Error{Messages::tr("the archive would be larger than 4 GB.")};
    offset = static_cast<std::uint32_t>(position);
    return {};
}

Status ZipWriter::WriteLocalHeader(const Entry& entry)
{
    LittleEndian header;
    header.U32(kLocalHeaderSignature).U16(kVersion).U16(kUtf8Names).U16(entry.method).U16(0).U16(kDosDate);
    header.U32(entry.crc).U32(entry.compressedSize).U32(entry.size);
    header.U16(static_cast<std::uint16_t>(entry.name.size())).U16(0).Bytes(entry.name);
    return Write(header.Get());
}

Status ZipWriter::AddDeflated(const QString& name, const QByteArray& data)
{
    if (data.size() > kLimit)
        return Error{Messages::tr("the archive would be larger than 4 GB.")};
    const QByteArray deflated = Deflated(data);
    if (deflated.isEmpty())
        return Error{Messages::tr("there is not enough memory.")};
    Entry entry{name.toUtf8(), kDeflated, Crc32(data), static_cast<std::uint32_t>(deflated.size()),
                static_cast<std::uint32_t>(data.size()), 0};
    if (Status offset = CheckedOffset(entry.headerOffset); !offset)
        return offset;
    if (Status header = WriteLocalHeader(entry); !header)
        return header;
    if (Status body = Write(deflated); !body)
        return body;
    m_entries.push_back(entry);
    return {};
}

Status ZipWriter::AddStored(const QString& name, const std::function<Status(QIODevice&)>& write)
{
    Entry entry{name.toUtf8(), kStored, 0, 0, 0, 0};
    if (Status offset = CheckedOffset(entry.headerOffset); !offset)
        return offset;
    if (Status header = WriteLocalHeader(entry); !header)
        return header;
    CheckSummingDevice body(m_device);
    if (Status written = write(body); !written)
        return written;
    if (body.Count() > kLimit)
        return Error{Messages::tr("the archive would be larger than 4 GB.")};
    entry.crc = body.Crc();
    entry.compressedSize = entry.size = static_cast<std::uint32_t>(body.Count());
    // The header is completed where it was written, then writing goes on at the end.
    const qint64 end = m_device.pos();
    if (!m_device.seek(entry.headerOffset))
        return Error{m_device.errorString()};
    if (Status header = WriteLocalHeader(entry); !header)
        return header;
    if (!m_device.seek(end))
        return Error{m_device.errorString()};
    m_entries.push_back(entry);
    return {};
}

Status ZipWriter::Finish()
{
    std::uint32_t directoryOffset = 0;
    if (Status offset = CheckedOffset(directoryOffset); !offset)
        return offset;
    LittleEndian directory;
    for (const Entry& entry : m_entries) {
        directory.U32(kCentralHeaderSignature).U16(kVersion).U16(kVersion).U16(kUtf8Names).U16(entry.method);
        directory.U16(0).U16(kDosDate).U32(entry.crc).U32(entry.compressedSize).U32(entry.size);
        directory.U16(static_cast<std::uint16_t>(entry.name.size())).U16(0).U16(0).U16(0).U16(0).U32(0);
        directory.U32(entry.headerOffset).Bytes(entry.name);
    }
    const auto count = static_cast<std::uint16_t>(m_entries.size());
    const auto directorySize = static_cast<std::uint32_t>(directory.Get().size());
    directory.U32(kEndSignature).U16(0).U16(0).U16(count).U16(count).U32(directorySize).U32(directoryOffset).U16(0);
    return Write(directory.Get());
}

} // namespace Zandrel
