// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/io/PngReaderInput.h"

#include "platform/io/PngFormat.h"

#include <QtEndian>

#include <algorithm>
#include <cstring>
#include <limits>
#include <utility>

namespace Zandrel {

namespace {

using namespace Png;

} // namespace

PngReaderInput::PngReaderInput(QIODevice& source, Progress progress)
    : m_source(source), m_progress(std::move(progress))
{
    open(QIODevice::ReadOnly);
}

bool PngReaderInput::IsText(const QByteArray& type)
{
    return type == "tEXt" || type == "zTXt" || type == "iTXt";
}

bool PngReaderInput::IsPng(const QByteArray& start)
{
    return start.size() >= kSignatureSize && std::memcmp(start.constData(), kSignature, kSignatureSize) == 0;
}

QSize PngReaderInput::DeclaredSize(const QByteArray& start)
{
    constexpr qsizetype kSizeEnd = kSignatureSize + kChunkHeaderSize + 8;
    if (!IsPng(start) || start.size() < kSizeEnd || start.mid(kSignatureSize + 4, 4) != "IHDR")
        return QSize();
    const quint32 width = qFromBigEndian<quint32>(start.constData() + kSignatureSize + kChunkHeaderSize);
    const quint32 height = qFromBigEndian<quint32>(start.constData() + kSignatureSize + kChunkHeaderSize + 4);
    // Sizes beyond an int's are refused by the reader, and drawn by nobody.
    if (width > quint32(std::numeric_limits<int>::max()) || height > quint32(std::numeric_limits<int>::max()))
        return QSize();
    return QSize(int(width), int(height));
}

bool PngReaderInput::LeftOut(const QByteArray& type, quint32 length) const
{
    if (length > 0x7FFFFFFFu)
        return false;
    return IsText(type) || (type == "IDAT" && m_rows && m_rows->Ended());
}

bool PngReaderInput::NextChunk()
{
    for (;;) {
        const QByteArray header = m_source.read(kChunkHeaderSize);
        if (header.size() < kChunkHeaderSize) {
            // A file cut short: what there is goes on to the reader, which says so.
            m_header = header;
            return !header.isEmpty();
        }
        const quint32 length = qFromBigEndian<quint32>(header.constData());
        const QByteArray type = header.mid(4, 4);
        if (LeftOut(type, length)) {
            if (!m_source.skip(qint64(length) + kChecksumSize))
                return false;
            continue;
        }
        m_header = header;
        m_inPixelData = type == "IDAT";
        m_chunkLeft = qint64(length) + kChecksumSize;
        if (type == "IHDR" && length == kImageHeaderSize && !m_rows) {
            const QByteArray payload = m_source.read(kImageHeaderSize);
            m_rows = std::make_unique<PngRowData>(payload);
            m_header += payload;
            m_chunkLeft -= payload.size();
        }
        return true;
    }
}

qint64 PngReaderInput::readData(char* data, qint64 maxLength)
{
    // Told a few hundred times over the file, however small the reads.
    constexpr qint64 kReports = 256;
    const qint64 size = m_source.size();
    if (m_progress && size > 0 && m_source.pos() - m_toldAt >= size / kReports) {
        m_toldAt = m_source.pos();
        m_stopped = m_stopped || !m_progress(double(m_toldAt) / double(size));
    }
    if (m_pastRows || m_stopped)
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
            const qint64 payload = std::clamp<qint64>(m_chunkLeft - kChecksumSize, 0, read);
            if (m_inPixelData && m_rows && !m_rows->Take(data + produced, payload)) {
                m_pastRows = true;
                return -1;
            }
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
