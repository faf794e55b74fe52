// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/io/ImageCompleteness.h"

#include <QIODevice>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace Zandrel {

namespace {

// Reads a device forward through a buffer, byte by byte or in skips.
class ByteReader {
public:
    explicit ByteReader(QIODevice& device) : m_device(device) {}

    // The next byte, or -1 at the end of the data.
    int Next()
    {
        if (m_at == m_end && !Refill())
            return -1;
        return m_buffer[m_at++];
    }

    int NextLittleEndian16()
    {
        const int low = Next();
        const int high = Next();
        return high < 0 ? -1 : high << 8 | low;
    }

    qint64 NextLittleEndian32()
    {
        const int low = NextLittleEndian16();
        const int high = NextLittleEndian16();
        return high < 0 ? -1 : qint64(high) << 16 | low;
    }

    // Whether all of the count bytes were there to skip.
    bool Skip(qint64 count)
    {
        while (count > 0) {
            if (m_at == m_end && !Refill())
                return false;
            const qint64 step = std::min<qint64>(count, m_end - m_at);
            m_at += step;
            count -= step;
        }
        return true;
    }

    // Moves past the next byte of this value; false if there is none.
    bool SkipPast(unsigned char value)
    {
        for (;;) {
            if (m_at == m_end && !Refill())
                return false;
            const void* found = std::memchr(m_buffer.data() + m_at, value, std::size_t(m_end - m_at));
            if (found) {
                m_at = static_cast<const unsigned char*>(found) - m_buffer.data() + 1;
                return true;
            }
            m_at = m_end;
        }
    }

private:
    bool Refill()
    {
        const qint64 read = m_device.read(reinterpret_cast<char*>(m_buffer.data()), qint64(m_buffer.size()));
        m_at = 0;
        m_end = std::max<qint64>(read, 0);
        return m_end > 0;
    }

    QIODevice& m_device;
    std::array<unsigned char, 1 << 16> m_buffer{};
    qint64 m_at = 0;
    qint64 m_end = 0;
};

// The code of the next marker, past any data, stuffed bytes, restart markers and fill bytes; -1 at the end.
int NextJpegMarker(ByteReader& in)
{
    for (;;) {
        if (!in.SkipPast(0xFF))
            return -1;
        int code = in.Next();
        while (code == 0xFF)
            code = in.Next();
        if (code < 0)
            return -1;
        const bool restart = code >= 0xD0 && code <= 0xD7;
        if (code != 0x00 && !restart)
            return code;
    }
}

// Whole when an end-of-image marker follows a scan, whatever bytes come after it
// (phones append a video to a photo). A file cut inside its data has none.
bool JpegIsComplete(ByteReader& in)
{
    if (in.Next() != 0xFF || in.Next() != 0xD8)
        return false;
    bool scanned = false;
    for (int marker = NextJpegMarker(in); marker >= 0; marker = NextJpegMarker(in)) {
        if (marker == 0xD9)
            return scanned;
        if (marker == 0x01)
            continue;
        const int high = in.Next();
        const int low = in.Next();
        if (low < 0 || !in.Skip((high << 8 | low) - 2))
            return false;
        // The entropy-coded data of a scan runs up to the next marker.
        if (marker == 0xDA)
            scanned = true;
    }
    return false;
}

// The number of bytes in a chain of GIF data sub-blocks, or -1 if it is cut off.
qint64 GifSubBlocks(ByteReader& in)
{
    qint64 total = 0;
    for (int size = in.Next(); size != 0; size = in.Next()) {
        if (size < 0 || !in.Skip(size))
            return -1;
        total += size;
    }
    return total;
}

bool SkipGifColorTable(ByteReader& in, int packed)
{
    return (packed & 0x80) == 0 || in.Skip(3 * (2 << (packed & 0x07)));
}

// Whole when every block is there up to the trailer (anything after it is ignored),
// and each frame has enough compressed data for its pixels: an LZW code of at least
// the minimum code size plus one bit stands for at most 4096 pixels.
bool GifIsComplete(ByteReader& in)
{
    if (!in.Skip(6 + 4))
        return false;
    const int packed = in.Next();
    if (packed < 0 || !in.Skip(2) || !SkipGifColorTable(in, packed))
        return false;
    for (;;) {
        switch (in.Next()) {
        case 0x3B:
            return true;
        case 0x21:
            if (in.Next() < 0 || GifSubBlocks(in) < 0)
                return false;
            break;
        case 0x2C: {
            if (!in.Skip(4))
                return false;
            const qint64 width = in.NextLittleEndian16();
            const qint64 height = in.NextLittleEndian16();
            const int framePacked = in.Next();
            if (framePacked < 0 || !SkipGifColorTable(in, framePacked))
                return false;
            const int minimumCodeSize = in.Next();
            const qint64 data = GifSubBlocks(in);
            if (minimumCodeSize < 0 || data < 0)
                return false;
            const qint64 bitsPerCode = std::clamp(minimumCodeSize + 1, 2, 12);
            if (width * height > data * 8 / bitsPerCode * 4096)
                return false;
            break;
        }
        default:
            return false;
        }
    }
}

// Run-length encoded pixels end with an end-of-bitmap code; a cut-off stream has none.
bool BmpRunsAreComplete(ByteReader& in, bool fourBit)
{
    for (;;) {
        const int count = in.Next();
        const int value = in.Next();
        if (value < 0)
            return false;
        if (count > 0)
            continue;
        if (value == 1)
            return true;
        if (value == 2 && !in.Skip(2))
            return false;
        if (value >= 3) {
            const int bytes = fourBit ? (value + 1) / 2 : value;
            if (!in.Skip(bytes + bytes % 2))
                return false;
        }
    }
}

// A bitmap file's header tells where its pixels start and how many bytes they take.
bool BmpIsComplete(ByteReader& in, qint64 fileSize)
{
    if (!in.Skip(10))
        return false;
    const qint64 pixelsAt = in.NextLittleEndian32();
    const qint64 headerSize = in.NextLittleEndian32();
    if (pixelsAt < 0 || headerSize < 0)
        return false;
    qint64 width = 0;
    qint64 height = 0;
    int bitsPerPixel = 0;
    qint64 compression = 0;
    if (headerSize == 12) {
        width = in.NextLittleEndian16();
        height = in.NextLittleEndian16();
        in.Skip(2);
        bitsPerPixel = in.NextLittleEndian16();
    } else {
        width = std::int32_t(in.NextLittleEndian32());
        height = std::int32_t(in.NextLittleEndian32());
        in.Skip(2);
        bitsPerPixel = in.NextLittleEndian16();
        compression = in.NextLittleEndian32();
    }
    if (bitsPerPixel < 0 || compression < 0)
        return false;
    constexpr qint64 kRgb = 0, kRle8 = 1, kRle4 = 2, kBitFields = 3, kAlphaBitFields = 6;
    if (compression == kRle8 || compression == kRle4) {
        // Headers are at most a few hundred bytes; the runs start where the header says.
        const qint64 readSoFar = 14 + 4 + (headerSize == 12 ? 8 : 16);
        return pixelsAt >= readSoFar && in.Skip(pixelsAt - readSoFar) && BmpRunsAreComplete(in, compression == kRle4);
    }
    if (compression != kRgb && compression != kBitFields && compression != kAlphaBitFields)
        return true;
    const qint64 rowBytes = (std::abs(width) * bitsPerPixel + 31) / 32 * 4;
    return pixelsAt + rowBytes * std::abs(height) <= fileSize;
}

// An X bitmap is C source: one hexadecimal byte for each 8 pixels of every row.
bool XbmIsComplete(ByteReader& in, QSize declared)
{
    const qint64 needed = (qint64(declared.width()) + 7) / 8 * declared.height();
    if (!in.SkipPast('{'))
        return false;
    qint64 found = 0;
    for (int previous = 0, current = in.Next(); current >= 0 && found < needed; current = in.Next()) {
        if (previous == '0' && (current == 'x' || current == 'X'))
            ++found;
        previous = current;
    }
    return found >= needed;
}

} // namespace

bool HasAllItsPixelData(const QByteArray& format, QIODevice& file, QSize declared)
{
    const qint64 readerPosition = file.pos();
    if (!file.seek(0))
        return false;
    ByteReader in(file);
    bool complete = true;
    if (format == "jpeg" || format == "jpg")
        complete = JpegIsComplete(in);
    else if (format == "gif")
        complete = GifIsComplete(in);
    else if (format == "bmp")
        complete = BmpIsComplete(in, file.size());
    else if (format == "xbm")
        complete = XbmIsComplete(in, declared);
    return file.seek(readerPosition) && complete;
}

} // namespace Zandrel
