// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

struct z_stream_s;

namespace Zandrel {

// Inflates a PNG's compressed pixel data as it passes, to tell when it holds more
// than the image's rows: a reader inflates everything after the last row to the
// end of the stream, and a few megabytes can inflate to gigabytes. The output is
// counted, not kept, on a thread of its own beside the reader's, which is never
// let run more than a little compressed data ahead of the count.
class PngRowData {
public:
    // For the image the IHDR chunk's payload describes; a payload that is not a
    // header of a known colour type and depth is left to the reader to refuse,
    // and its data is not counted.
    explicit PngRowData(const QByteArray& header);
    ~PngRowData();
    PngRowData(const PngRowData&) = delete;
    PngRowData& operator=(const PngRowData&) = delete;

    // Takes the next bytes of the IDAT chunks' payload, waiting while the count is
    // too far behind; false once the count has found them inflating to more than
    // the rows take.
    bool Take(const char* data, qint64 size);
    // Whether what was taken inflates to more than the rows, once it is all counted.
    bool RunsPastTheRows();
    // Whether the compressed stream has ended in what is counted so far: what
    // follows holds nothing for the rows.
    bool Ended() const { return m_ended; }
    // Bytes inflated so far.
    qint64 Inflated() const { return m_inflated; }

    // The bytes of filtered rows an image of this header needs, or -1 if the header is not one.
    static qint64 RowBytes(const QByteArray& header);

private:
    // Counts one piece; false once the count is over, its answer known.
    bool Count(const QByteArray& piece);
    void CountQueued();

    std::unique_ptr<z_stream_s> m_stream;
    std::vector<unsigned char> m_scratch;
    qint64 m_needed = -1;
    std::atomic<qint64> m_inflated = 0;
    std::atomic<bool> m_ended = false;
    std::atomic<bool> m_pastRows = false;
    // Set once the count is over: the rows passed, the stream ended or found damaged.
    std::atomic<bool> m_over = false;

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<QByteArray> m_queue;
    // Bytes taken and not yet counted, the one being counted included.
    qint64 m_waiting = 0;
    bool m_closing = false;
    std::thread m_counter;
};

} // namespace Zandrel
