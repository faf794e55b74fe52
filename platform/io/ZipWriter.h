#pragma once

#include "platform/Result.h"

#include <QByteArray>
#include <QIODevice>
#include <QString>

#include <cstdint>
#include <functional>
#include <vector>

namespace Zandrel {

// Writes a ZIP archive that any unzip tool reads: entries stored or deflated,
// no encryption, no ZIP64 (an archive stays below 4 GB). The device must be
// seekable: a stored entry is streamed and its header completed afterwards.
class ZipWriter {
public:
    explicit ZipWriter(QIODevice& device);

    // An entry whose bytes are all at hand, deflated.
    Status AddDeflated(const QString& name, const QByteArray& data);
    // An entry written as it is by |write|, for data that is compressed already.
    Status AddStored(const QString& name, const std::function<Status(QIODevice&)>& write);
    // The directory that ends the archive.
    Status Finish();

private:
    struct Entry {
        QByteArray name;
        std::uint16_t method;
        std::uint32_t crc;
        std::uint32_t compressedSize;
        std::uint32_t size;
        std::uint32_t headerOffset;
    };
    Status Write(const QByteArray& bytes);
    Status WriteLocalHeader(const Entry& entry);
    Status CheckedOffset(std::uint32_t& offset) const;

    QIODevice& m_device;
    std::vector<Entry> m_entries;
};

} // namespace Zandrel
