// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/io/PngPieceDecoder.h"

#include "platform/io/PngFormat.h"
#include "platform/io/PngUnfilter.h"

#include <QtEndian>

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <utility>

namespace Zandrel {

namespace {

using namespace Png;
constexpr qsizetype kTrailerSize = 4;
// zlib's data_type after a call that ends on a byte boundary between two blocks,
// the last not yet begun: where a full flush leaves the stream. A call that makes
// no progress says otherwise, having begun to look for the next block.
constexpr int kBetweenBlocks = 128;

} // namespace

// The payloads of a piece's IDAT chunks, handed to zlib one after another.
class PngPieceDecoder::Input {
public:
    // Whether the bytes are whole IDAT chunks, every checksum right.
    bool Parse(const QByteArray& chunks)
    {
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(chunks.constData());
        for (qsizetype at = 0; at < chunks.size();) {
            if (chunks.size() - at < kChunkHeaderSize + kChecksumSize)
                return false;
            const qsizetype length = qFromBigEndian<quint32>(bytes + at);
            if (length > chunks.size() - at - kChunkHeaderSize - kChecksumSize ||
                std::memcmp(bytes + at + 4, "IDAT", 4) != 0)
                return false;
            const std::uint8_t* payload = bytes + at + kChunkHeaderSize;
            const uLong crc = crc32_z(crc32(0, nullptr, 0), bytes + at + 4, std::size_t(length) + 4);
            if (crc != qFromBigEndian<quint32>(payload + length))
                return false;
            m_payloads.emplace_back(payload, std::size_t(length));
            at += kChunkHeaderSize + length + kChecksumSize;
        }
        return !m_payloads.empty();
    }

    // Passes over the stream's header at the start, which must be the one planned.
    bool SkipHeader(const std::uint8_t header[2])
    {
        auto& [first, size] = m_payloads.front();
        if (size < 2 || first[0] != header[0] || first[1] != header[1])
            return false;
        first += 2;
        size -= 2;
        return true;
    }

    // Gives the stream the next payload once it has used up the one before.
    void Feed(z_stream_s& stream)
    {
        while (stream.avail_in == 0 && m_next < m_payloads.size()) {
            stream.next_in = const_cast<Bytef*>(m_payloads[m_next].first);
            stream.avail_in = uInt(m_payloads[m_next].second);
            ++m_next;
        }
    }

    // The bytes the stream has not taken, if there are exactly |count| of them.
    std::optional<QByteArray> Rest(const z_stream_s& stream, qsizetype count) const
    {
        QByteArray rest(reinterpret_cast<const char*>(stream.next_in), qsizetype(stream.avail_in));
        for (std::size_t i = m_next; i < m_payloads.size() && rest.size() <= count; ++i)
            rest.append(reinterpret_cast<const char*>(m_payloads[i].first), qsizetype(m_payloads[i].second));
        if (rest.size() != count)
            return std::nullopt;
        return rest;
    }

private:
    std::vector<std::pair<const std::uint8_t*, std::size_t>> m_payloads;
    std::size_t m_next = 0;
};

PngPieceDecoder::PngPieceDecoder(const PngPiecePlan& plan)
    : m_plan(plan), m_bpp(plan.alpha ? 4 : 3), m_rowBytes(plan.size.width() * m_bpp),
      m_stream(std::make_unique<z_stream_s>())
{
    // The row above, zeros at first, and two rows with their filter bytes, taken in turn.
    m_rows.resize(std::size_t(m_rowBytes) * 3 + 2);
    if (plan.alpha)
        m_straight = QImage(plan.size.width(), 1, QImage::Format_ARGB32);
}

PngPieceDecoder::~PngPieceDecoder()
{
    if (m_started)
        inflateEnd(m_stream.get());
}

std::optional<PngPieceDecoder::Inflated> PngPieceDecoder::Decode(std::size_t piece, const QByteArray& chunks,
                                                                 uchar* bits, qsizetype bytesPerLine)
{
    const bool first = piece == 0;
    const bool last = piece + 1 == m_plan.pieces.size();
    Input input;
    if (!input.Parse(chunks) || (first && !input.SkipHeader(m_plan.zlibHeader)))
        return std::nullopt;
    if (m_plan.alpha && m_straight.isNull())
        return std::nullopt;
    if (!m_started) {
        *m_stream = z_stream_s{};
        if (inflateInit2(m_stream.get(), -m_plan.windowBits) != Z_OK)
            return std::nullopt;
        m_started = true;
    } else if (inflateReset(m_stream.get()) != Z_OK) {
        return std::nullopt;
    }
    m_stream->next_in = nullptr;
    m_stream->avail_in = 0;
    m_boundary = 0;

    Inflated inflated;
    inflated.adler = std::uint32_t(adler32(0, nullptr, 0));
    if (!DecodeRows(m_plan.pieces[piece], first, input, inflated, bits, bytesPerLine))
        return std::nullopt;

    // Whatever follows the rows must inflate to nothing: up to the end of the
    // stream for the last piece, to a full flush's boundary for the others.
    bool ended = false;
    for (;;) {
        input.Feed(*m_stream);
        std::uint8_t spare = 0;
        m_stream->next_out = &spare;
        m_stream->avail_out = 1;
        const int status = Inflate();
        if (m_stream->avail_out == 0)
            return std::nullopt;
        if (status == Z_STREAM_END) {
            ended = true;
            break;
        }
        if (status == Z_BUF_ERROR)
            break;
        if (status != Z_OK)
            return std::nullopt;
    }
    if (!last) {
        if (ended || m_boundary != kBetweenBlocks || !input.Rest(*m_stream, 0))
            return std::nullopt;
        return inflated;
    }
    const std::optional<QByteArray> trailer = input.Rest(*m_stream, kTrailerSize);
    if (!ended || !trailer)
        return std::nullopt;
    inflated.trailer = qFromBigEndian<quint32>(trailer->constData());
    return inflated;
}

int PngPieceDecoder::Inflate()
{
    const int status = inflate(m_stream.get(), Z_NO_FLUSH);
    if (status != Z_BUF_ERROR)
        m_boundary = m_stream->data_type;
    return status;
}

bool PngPieceDecoder::DecodeRows(const PngPiecePlan::Piece& piece, bool first, Input& input, Inflated& inflated,
                                 uchar* bits, qsizetype bytesPerLine)
{
    const std::size_t rowBytes = std::size_t(m_rowBytes);
    std::uint8_t* above = m_rows.data();
    std::fill_n(above, rowBytes, 0);
    std::uint8_t* row = above + rowBytes;
    std::uint8_t* other = row + rowBytes + 1;
    for (int y = piece.firstRow; y < piece.endRow; ++y) {
        m_stream->next_out = row;
        m_stream->avail_out = uInt(rowBytes + 1);
        while (m_stream->avail_out > 0) {
            // zlib may hold output with no input left: it is asked until it can give no more.
            input.Feed(*m_stream);
            const int status = Inflate();
            // The stream ends after the last row, in what follows the rows.
            if (status != Z_OK && (status != Z_STREAM_END || m_stream->avail_out > 0))
                return false;
        }
        inflated.adler = std::uint32_t(adler32_z(inflated.adler, row, rowBytes + 1));
        inflated.length += qint64(rowBytes + 1);
        // A piece's first row must not need the previous piece's last.
        if (y == piece.firstRow && !first && row[0] > 1)
            return false;
        if (!Unfilter(row[0], row + 1, above, m_rowBytes, m_bpp) ||
            !Convert(row + 1, bits + qsizetype(y) * bytesPerLine))
            return false;
        above = row + 1;
        std::swap(row, other);
    }
    return true;
}

bool PngPieceDecoder::Convert(const std::uint8_t* pixels, uchar* line)
{
    const int width = m_plan.size.width();
    if (!m_plan.alpha) {
        auto* out = reinterpret_cast<QRgb*>(line);
        for (int x = 0; x < width; ++x, pixels += 3)
            out[x] = qRgb(pixels[0], pixels[1], pixels[2]);
        return true;
    }
    // Premultiplied by Qt's own converter, as an image Qt's reader reads is.
    auto* straight = reinterpret_cast<QRgb*>(m_straight.scanLine(0));
    for (int x = 0; x < width; ++x, pixels += 4)
        straight[x] = qRgba(pixels[0], pixels[1], pixels[2], pixels[3]);
    const QImage premultiplied = m_straight.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (premultiplied.isNull())
        return false;
    std::memcpy(line, premultiplied.constBits(), std::size_t(width) * 4);
    return true;
}

} // namespace Zandrel
