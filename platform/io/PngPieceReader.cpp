// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/io/PngPieceReader.h"

#include "platform/io/BitmapMemory.h"
#include "platform/io/PngPieceDecoder.h"
#include "platform/io/PngPiecePlan.h"

#include <QThread>

#include <zlib.h>

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>
#include <vector>

namespace Zandrel {

namespace {

constexpr int kMostThreads = 32;
// Compressed bytes read ahead of the decoding, at most, beyond a single piece.
constexpr qint64 kMostBytesAhead = qint64(32) << 20;

using Inflated = PngPieceDecoder::Inflated;

// The pieces, read in order on the calling thread and decoded on every core.
class PieceWork {
public:
    PieceWork(QIODevice& file, const PngPiecePlan& plan, QImage& image)
        : m_file(file), m_plan(plan), m_bits(image.bits()), m_bytesPerLine(image.bytesPerLine()),
          m_chunks(plan.pieces.size()), m_inflated(plan.pieces.size())
    {
    }

    // Whether every piece was decoded; false where one failed or the progress said to stop.
    bool Run(const Progress& progress);
    bool Cancelled() const { return m_cancelled; }
    const std::vector<std::optional<Inflated>>& Results() const { return m_inflated; }

private:
    // Decodes the next piece read if there is one; with the lock held before and after.
    bool DecodeNext(std::unique_ptr<PngPieceDecoder>& decoder, std::unique_lock<std::mutex>& lock);
    void Help();
    // Reads the next piece if the decoding is not too far behind; with the lock held before and after.
    bool ReadNext(std::unique_lock<std::mutex>& lock);

    QIODevice& m_file;
    const PngPiecePlan& m_plan;
    uchar* const m_bits;
    const qsizetype m_bytesPerLine;

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<QByteArray> m_chunks;
    std::vector<std::optional<PngPieceDecoder::Inflated>> m_inflated;
    std::size_t m_read = 0;
    std::size_t m_taken = 0;
    std::size_t m_done = 0;
    qint64 m_ahead = 0;
    bool m_failed = false;
    bool m_cancelled = false;
};

bool PieceWork::DecodeNext(std::unique_ptr<PngPieceDecoder>& decoder, std::unique_lock<std::mutex>& lock)
{
    if (m_failed || m_cancelled || m_taken >= m_read)
        return false;
    const std::size_t piece = m_taken++;
    const QByteArray chunks = std::move(m_chunks[piece]);
    lock.unlock();
    std::optional<PngPieceDecoder::Inflated> inflated;
    try {
        if (!decoder)
            decoder = std::make_unique<PngPieceDecoder>(m_plan);
        inflated = decoder->Decode(piece, chunks, m_bits, m_bytesPerLine);
    } catch (const std::bad_alloc&) {
        inflated.reset();
    }
    lock.lock();
    m_ahead -= chunks.size();
    m_inflated[piece] = inflated;
    m_failed = m_failed || !inflated;
    ++m_done;
    m_changed.notify_all();
    return true;
}

void PieceWork::Help()
{
    std::unique_ptr<PngPieceDecoder> decoder;
    std::unique_lock lock(m_mutex);
    while (!m_failed && !m_cancelled && m_taken < m_plan.pieces.size())
        if (!DecodeNext(decoder, lock))
            m_changed.wait(lock);
}

bool PieceWork::ReadNext(std::unique_lock<std::mutex>& lock)
{
    if (m_read >= m_plan.pieces.size())
        return false;
    const PngPiecePlan::Piece& piece = m_plan.pieces[m_read];
    const qint64 size = piece.end - piece.begin;
    if (m_ahead > 0 && m_ahead + size > kMostBytesAhead)
        return false;
    lock.unlock();
    QByteArray chunks;
    try {
        if (m_file.seek(piece.begin))
            chunks = m_file.read(size);
    } catch (const std::bad_alloc&) {
        chunks.clear();
    }
    lock.lock();
    if (chunks.size() != size) {
        m_failed = true;
        return true;
    }
    m_ahead += size;
    m_chunks[m_read++] = std::move(chunks);
    m_changed.notify_all();
    return true;
}

bool PieceWork::Run(const Progress& progress)
{
    const std::size_t pieces = m_plan.pieces.size();
    const int threads = std::min({QThread::idealThreadCount(), kMostThreads, int(pieces)});
    std::vector<std::thread> helpers;
    try {
        for (int i = 1; i < threads; ++i)
            helpers.emplace_back([this] { Help(); });
    } catch (const std::system_error&) {
        // Fewer helpers only make it slower: this thread decodes whatever they do not.
    }

    std::unique_ptr<PngPieceDecoder> decoder;
    std::size_t told = 0;
    std::unique_lock lock(m_mutex);
    while (!m_failed && !m_cancelled && m_done < pieces) {
        if (!ReadNext(lock) && !DecodeNext(decoder, lock))
            m_changed.wait(lock);
        // One report a piece, however many the helpers finished meanwhile: a caller
        // that stops at a report finds it at the same place every time.
        bool goOn = true;
        while (progress && goOn && told < m_done) {
            const std::size_t done = ++told;
            lock.unlock();
            goOn = progress(double(done) / double(pieces));
            lock.lock();
        }
        m_cancelled = m_cancelled || !goOn;
    }
    // Helpers waiting for pieces to be read learn that no more will be.
    lock.unlock();
    m_changed.notify_all();
    for (std::thread& helper : helpers)
        helper.join();
    return !m_failed && !m_cancelled;
}

} // namespace

std::optional<Result<QImage>> ReadPngInPieces(QIODevice& file, const Progress& progress)
{
    const std::optional<PngPiecePlan> plan = PlanPngPieces(file);
    if (!plan)
        return std::nullopt;
    QImage image =
        AllocateBitmap(plan->size, plan->alpha ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    if (image.isNull())
        return std::nullopt;
    image.setColorSpace(plan->colorSpace);
    image.setDotsPerMeterX(plan->dotsPerMeterX);
    image.setDotsPerMeterY(plan->dotsPerMeterY);

    PieceWork work(file, *plan, image);
    if (!work.Run(progress))
        return work.Cancelled() ? std::optional<Result<QImage>>(Zandrel::Cancelled()) : std::nullopt;
    // The stream's checksum, from the pieces' own.
    uLong adler = adler32(0, nullptr, 0);
    for (const std::optional<Inflated>& piece : work.Results())
        adler = adler32_combine(adler, piece->adler, z_off_t(piece->length));
    if (std::uint32_t(adler) != work.Results().back()->trailer)
        return std::nullopt;
    return image;
}

} // namespace Zandrel
