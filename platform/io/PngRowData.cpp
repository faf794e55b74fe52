// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/io/PngRowData.h"

#include <QByteArray>
#include <QtEndian>

#include <zlib.h>

#include <algorithm>
#include <array>
#include <limits>
#include <system_error>

namespace Zandrel {

namespace {

constexpr qsizetype kHeaderSize = 13;
// Output is inflated into this much at a time and dropped; zlib copies the last
// 32 KB of each call's output into its window, a small share of this.
constexpr uInt kScratchBytes = 1 << 20;
// The most compressed bytes the reader may be ahead of the count: inflated, at
// most about a thousand times as many.
constexpr qint64 kMostAhead = 1 << 16;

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

// More than any file holds: a count that would pass it stops there.
constexpr qint64 kMostBytes = std::numeric_limits<qint64>::max();

// Each row starts with its filter's byte.
qint64 FilteredBytes(qint64 columns, qint64 rows, int bitsPerPixel)
{
    if (columns <= 0 || rows <= 0)
        return 0;
    // Within the format's 2^31 - 1 columns of at most 64 bits, a row's bytes fit.
    const qint64 perRow = 1 + (columns * bitsPerPixel + 7) / 8;
    return rows > kMostBytes / perRow ? kMostBytes : rows * perRow;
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
    // The format allows sides of up to 2^31 - 1.
    constexpr qint64 kMostSide = 0x7FFFFFFF;
    if (width == 0 || height == 0 || width > kMostSide || height > kMostSide || bits == 0 || interlace > 1)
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
    for (const Pass& pass : kPasses) {
        const qint64 bytes = FilteredBytes((width - pass.x + pass.dx - 1) / pass.dx,
                                           (height - pass.y + pass.dy - 1) / pass.dy, bits);
        total = bytes > kMostBytes - total ? kMostBytes : total + bytes;
    }
    return total;
}

PngRowData::PngRowData(const QByteArray& header) : m_needed(RowBytes(header))
{
    if (m_needed < 0)
        return;
    m_stream = std::make_unique<z_stream_s>();
    if (inflateInit(m_stream.get()) != Z_OK) {
        m_stream.reset();
        return;
    }
    m_scratch.resize(kScratchBytes);
    try {
        m_counter = std::thread([this] { CountQueued(); });
    } catch (const std::system_error&) {
        // Without a thread of its own, the count is made as the bytes are taken.
    }
}

PngRowData::~PngRowData()
{
    if (m_counter.joinable()) {
        {
            const std::lock_guard lock(m_mutex);
            m_closing = true;
        }
        m_changed.notify_all();
        m_counter.join();
    }
    if (m_stream)
        inflateEnd(m_stream.get());
}

bool PngRowData::Take(const char* data, qint64 size)
{
    if (!m_stream || m_over)
        return !m_pastRows;
    if (!m_counter.joinable())
        return Count(QByteArray(data, qsizetype(size))) || !m_pastRows;
    for (qint64 at = 0; at < size && !m_over; at += kMostAhead) {
        const qint64 piece = std::min(kMostAhead, size - at);
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [this] { return m_waiting < kMostAhead || m_over; });
        m_queue.emplace_back(data + at, qsizetype(piece));
        m_waiting += piece;
        lock.unlock();
        m_changed.notify_all();
    }
    return !m_pastRows;
}

bool PngRowData::RunsPastTheRows()
{
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [this] { return m_waiting == 0 || m_over; });
    return m_pastRows;
}

void PngRowData::CountQueued()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_changed.wait(lock, [this] { return !m_queue.empty() || m_closing; });
        if (m_queue.empty())
            return;
        const QByteArray piece = std::move(m_queue.front());
        m_queue.pop_front();
        lock.unlock();
        const bool more = !m_over && Count(piece);
        lock.lock();
        m_waiting -= piece.size();
        if (!more)
            m_over = true;
        m_changed.notify_all();
    }
}

bool PngRowData::Count(const QByteArray& piece)
{
    m_stream->next_in = reinterpret_cast<Bytef*>(const_cast<char*>(piece.constData()));
    m_stream->avail_in = uInt(piece.size());
    // Each call inflates at most the scratch's size, so the count never runs far past the rows.
    while (m_stream->avail_in > 0) {
        m_stream->next_out = m_scratch.data();
        m_stream->avail_out = kScratchBytes;
        const int status = inflate(m_stream.get(), Z_NO_FLUSH);
        m_inflated += kScratchBytes - m_stream->avail_out;
        if (m_inflated > m_needed) {
            m_pastRows = true;
            m_over = true;
            return false;
        }
        if (status == Z_STREAM_END) {
            m_ended = true;
            m_over = true;
            return false;
        }
        // A damaged stream is the reader's to refuse; it stops where this did.
        if (status != Z_OK) {
            m_over = true;
            return false;
        }
    }
    return true;
}

} // namespace Zandrel
