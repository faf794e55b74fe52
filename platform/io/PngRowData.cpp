#include "platform/io/PngRowData.h"

#include <QByteArray>
#include <QtEndian>

#include <zlib.h>

#include <algorithm>
#include <array>

namespace Zandrel {

namespace {

constexpr qsizetype kHeaderSize = 13;
// Output is inflated into this much at a time and dropped; zlib copies the last
// 32 KB of each call's output into its window, a small share of this.
constexpr uInt kScratchBytes = 1 << 20;

// Bits per pixel of a colour type at a bit depth, or 0 where PNG allows no such pair.
int BitsPerPixel(int colorType, int depth)
{
    const bool wide = depth == 8 || depth == 16;
    const bool narrow = depth == 1 || depth == 2 || depth == 4 || depth == 8;
    switch (colorType) {
    case 0:
        return narrow || depth == 16 ? depth : 0;
    case 2:
        return wide ? 3 * depth : 0;
    case 3:
        return narrow ? depth : 0;
    case 4:
        return wide ? 2 * depth : 0;
    case 6:
        return wide ? 4 * depth : 0;
    default:
        return 0;
    }
}

// Each row starts with its filter's byte.
qint64 FilteredBytes(qint64 columns, qint64 rows, int bitsPerPixel)
{
    if (columns <= 0 || rows <= 0)
        return 0;
    return rows * (1 + (columns * bitsPerPixel + 7) / 8);
}

} // namespace

qint64 PngRowData::RowBytes(const QByteArray& header)
{
    if (header.size() != kHeaderSize)
        return -1;
    const qint64 width = qFromBigEndian<quint32>(header.constData());
    const qint64 height = qFromBigEndian<quint32>(header.constData() + 4);
    const int bits = BitsPerPixel(quint8(header[9]), quint8(header[8]));
    const int interlace = quint8(header[12]);
    if (width == 0 || height == 0 || bits == 0 || interlace > 1)
        return -1;
    if (interlace == 0)
        return FilteredBytes(width, height, bits);
    // Adam7's seven passes, each a smaller image of every so many pixels.
    struct Pass {
        int x, y, dx, dy;
    };
    constexpr std::array<Pass, 7> kPasses{
        {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4}, {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}}};
    qint64 total = 0;
    for (const Pass& pass : kPasses)
        total += FilteredBytes((width - pass.x + pass.dx - 1) / pass.dx, (height - pass.y + pass.dy - 1) / pass.dy,
                               bits);
    return total;
}

PngRowData::PngRowData(const QByteArray& header) : m_needed(RowBytes(header))
{
    if (m_needed < 0)
        return;
    m_stream = std::make_unique<z_stream_s>();
    if (inflateInit(m_stream.get()) != Z_OK)
        m_stream.reset();
    else
        m_scratch.resize(kScratchBytes);
}

PngRowData::~PngRowData()
{
    if (m_stream)
        inflateEnd(m_stream.get());
}

bool PngRowData::Take(const char* data, qint64 size)
{
    if (!m_stream || m_ended || m_pastRows)
        return !m_pastRows;
    while (size > 0) {
        const uInt piece = uInt(std::min<qint64>(size, kScratchBytes));
        m_stream->next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data));
        m_stream->avail_in = piece;
        // Each call inflates at most the scratch's size, so the count never runs far past the rows.
        while (m_stream->avail_in > 0) {
            m_stream->next_out = m_scratch.data();
            m_stream->avail_out = kScratchBytes;
            const int status = inflate(m_stream.get(), Z_NO_FLUSH);
            m_inflated += kScratchBytes - m_stream->avail_out;
            if (m_inflated > m_needed) {
                m_pastRows = true;
                return false;
            }
            if (status == Z_STREAM_END) {
                m_ended = true;
                return true;
            }
            // A damaged stream is the reader's to refuse; it stops where this did.
            if (status != Z_OK) {
                inflateEnd(m_stream.get());
                m_stream.reset();
                return true;
            }
        }
        data += piece;
        size -= piece;
    }
    return true;
}

} // namespace Zandrel
