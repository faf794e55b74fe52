#include "platform/io/PngWithoutText.h"

#include <QtEndian>

#include <algorithm>
#include <cstring>
#include <utility>

namespace Zandrel {

namespace {

constexpr char kSignature[] = "\x89PNG\r\n\x1a\n";
constexpr qint64 kSignatureSize = 8;
constexpr qint64 kChunkHeaderSize = 8;
constexpr qint64 kChecksumSize = 4;

bool IsText(const QByteArray& type)
{
    return type == "tEXt" || type == "zTXt" || type == "iTXt";
}

} // namespace

PngWithoutText::PngWithoutText(QIODevice& source, Progress progress)
    : m_source(source), m_progress(std::move(progress))
{
    open(QIODevice::ReadOnly);
}

bool PngWithoutText::IsPng(const QByteArray& start)
{
    return start.size() >= kSignatureSize && std::memcmp(start.constData(), kSignature, kSignatureSize) == 0;
}

bool PngWithoutText::NextChunk()
{
    for (;;) {
        const QByteArray header = m_source.read(kChunkHeaderSize);
        if (header.size() < kChunkHeaderSize) {
            // A file cut short: what there is goes on to the reader, which says so.
            m_header = header;
            return !header.isEmpty();
        }
        const quint32 length = qFromBigEndian<quint32>(header.constData());
        if (!IsText(header.mid(4, 4)) || length > 0x7FFFFFFFu) {
            m_header = header;
            m_chunkLeft = qint64(length) + kChecksumSize;
            return true;
        }
        if (!m_source.skip(qint64(length) + kChecksumSize))
            return false;
    }
}

qint64 PngWithoutText::readData(char* data, qint64 maxLength)
{
    // Told a few hundred times over the file, however small the reads.
    constexpr qint64 kReports = 256;
    const qint64 size = m_source.size();
    if (m_progress && size > 0 && m_source.pos() - m_toldAt >= size / kReports) {
        m_toldAt = m_source.pos();
        m_stopped = m_stopped || !m_progress(double(m_toldAt) / double(size));
    }
    if (m_stopped)
        return -1;
    if (!m_signatureRead) {
        m_header = m_source.read(kSignatureSize);
        m_signatureRead = true;
    }
    qint64 produced = 0;
    while (produced < maxLength) {
        if (!m_header.isEmpty()) {
            const qint64 step = std::min<qint64>(maxLength - produced, m_header.size());
            std::memcpy(data + produced, m_header.constData(), std::size_t(step));
            m_header.remove(0, step);
            produced += step;
            continue;
        }
        if (m_chunkLeft > 0) {
            const qint64 read = m_source.read(data + produced, std::min(maxLength - produced, m_chunkLeft));
            if (read <= 0)
                break;
            m_chunkLeft -= read;
            produced += read;
            continue;
        }
        if (!NextChunk())
            break;
    }
    return produced > 0 ? produced : -1;
}

} // namespace Zandrel
