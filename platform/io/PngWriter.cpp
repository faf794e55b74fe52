// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/io/PngWriter.h"

#include "platform/io/PngPieceIndex.h"

#include <QColorSpace>
#include <QCoreApplication>

#include <zlib.h>

#include <algorithm>
#include <array>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <optional>
#include <system_error>
#include <thread>
#include <vector>

namespace Zandrel {

namespace {

// The sentences the user reads, translatable under this file's name.
struct Messages {
    Q_DECLARE_TR_FUNCTIONS(PngWriter)
};

// zlib's default level, which Qt's writer uses too: files of the same size.
constexpr int kLevel = 6;
// Pieces of about this many bytes of filtered rows: large enough that starting each
// without the previous one's history costs next to nothing in file size.
constexpr qint64 kPieceBytes = qint64(1) << 21;
// And at least this many rows, however wide: a piece's first row is not predicted
// from the row above it and compresses a little worse, so no more than one row in
// this many.
constexpr int kLeastPieceRows = 16;
constexpr unsigned kMaxThreads = 16;

QString OutOfMemory()
{
    return Messages::tr("there is not enough memory to encode the image.");
}

void PutBigEndian(std::uint8_t* at, std::uint32_t value)
{
    at[0] = std::uint8_t(value >> 24);
    at[1] = std::uint8_t(value >> 16);
    at[2] = std::uint8_t(value >> 8);
    at[3] = std::uint8_t(value);
}

// How well a filtered row will compress, guessed as libpng guesses: the sum of its
// bytes taken as signed distances from zero.
std::uint32_t Cost(const std::uint8_t* row, int n)
{
    std::uint32_t sum = 0;
    for (int i = 0; i < n; ++i) {
        const int v = std::int8_t(row[i]);
        sum += std::uint32_t(v < 0 ? -v : v);
    }
    return sum;
}

// The four predicting filters of a row of n bytes of pixels of |bpp| bytes, each
// into its own row; |above| is the row before, zeros for the first. One loop per
// filter, so that each is vectorized.
void Filter(const std::uint8_t* row, const std::uint8_t* above, int n, int bpp,
            std::array<std::uint8_t*, 4> out)
{
    std::uint8_t* sub = out[0];
    std::uint8_t* up = out[1];
    std::uint8_t* average = out[2];
    std::uint8_t* paeth = out[3];
    for (int i = 0; i < bpp; ++i) {
        sub[i] = row[i];
        average[i] = std::uint8_t(row[i] - (above[i] >> 1));
        paeth[i] = std::uint8_t(row[i] - above[i]);
    }
    for (int i = bpp; i < n; ++i)
        sub[i] = std::uint8_t(row[i] - row[i - bpp]);
    for (int i = 0; i < n; ++i)
        up[i] = std::uint8_t(row[i] - above[i]);
    for (int i = bpp; i < n; ++i)
        average[i] = std::uint8_t(row[i] - ((row[i - bpp] + above[i]) >> 1));
    for (int i = bpp; i < n; ++i) {
        const int a = row[i - bpp];
        const int b = above[i];
        const int c = above[i - bpp];
        const int pa = std::abs(b - c);
        const int pb = std::abs(a - c);
        const int pc = std::abs(a + b - 2 * c);
        const int predicted = (pa <= pb && pa <= pc) ? a : pb <= pc ? b : c;
        paeth[i] = std::uint8_t(row[i] - predicted);
    }
}

void PutRgba(QRgb pixel, std::uint8_t* out)
{
    out[0] = std::uint8_t(qRed(pixel));
    out[1] = std::uint8_t(qGreen(pixel));
    out[2] = std::uint8_t(qBlue(pixel));
    out[3] = std::uint8_t(qAlpha(pixel));
}

struct Deflated {
    std::vector<std::uint8_t> bytes;
    uLong adler = 0;
    qint64 length = 0;
    std::optional<QString> failure;
};

// Filters and compresses pieces of rows, one after another, on one thread.
class PieceEncoder {
public:
    PieceEncoder(const QImage& image, int rowsPerPiece) : m_image(image), m_rowsPerPiece(rowsPerPiece) {}
    ~PieceEncoder()
    {
        if (m_started)
            deflateEnd(&m_stream);
    }
    PieceEncoder(const PieceEncoder&) = delete;
    PieceEncoder& operator=(const PieceEncoder&) = delete;

    Deflated Encode(int piece)
    {
        try {
            return Encoded(piece);
        } catch (const std::bad_alloc&) {
            Deflated failed;
            failed.failure = OutOfMemory();
            return failed;
        }
    }

private:
    Deflated Encoded(int piece);
    // The row's pixels as the file keeps them: red, green, blue and, with alpha,
    // alpha not premultiplied, as Qt's writer converts them.
    void PixelBytes(int y, std::uint8_t* out) const;

    const QImage& m_image;
    const int m_rowsPerPiece;
    z_stream m_stream{};
    bool m_started = false;
    std::vector<std::uint8_t> m_filtered;
    std::vector<std::uint8_t> m_candidates;
    std::vector<std::uint8_t> m_output;
};

void PieceEncoder::PixelBytes(int y, std::uint8_t* out) const
{
    const auto* pixels = reinterpret_cast<const QRgb*>(m_image.constScanLine(y));
    const int width = m_image.width();
    switch (m_image.format()) {
    case QImage::Format_RGB32:
        for (int x = 0; x < width; ++x, out += 3) {
            out[0] = std::uint8_t(qRed(pixels[x]));
            out[1] = std::uint8_t(qGreen(pixels[x]));
            out[2] = std::uint8_t(qBlue(pixels[x]));
        }
        break;
    case QImage::Format_ARGB32:
        for (int x = 0; x < width; ++x, out += 4)
            PutRgba(pixels[x], out);
        break;
    default: {
        // Qt's writer unpremultiplies with Qt's converter, which rounds differently
        // from qUnpremultiply on some processors: the same converter writes the same
        // file. It converts a single row on the calling thread, never in its pool.
        const QImage converted =
            QImage(m_image.constScanLine(y), width, 1, m_image.bytesPerLine(), m_image.format())
                .convertToFormat(QImage::Format_RGBA8888);
        if (converted.isNull())
            throw std::bad_alloc();
        std::memcpy(out, converted.constBits(), std::size_t(width) * 4);
        break;
    }
    }
}

Deflated PieceEncoder::Encoded(int piece)
{
    Deflated result;
    const int first = piece * m_rowsPerPiece;
    const int end = std::min(first + m_rowsPerPiece, m_image.height());
    const bool last = end == m_image.height();
    const int bpp = m_image.hasAlphaChannel() ? 4 : 3;
    const int n = m_image.width() * bpp;
    m_filtered.resize(std::size_t(end - first) * std::size_t(n + 1));
    m_candidates.resize(std::size_t(n) * 6);
    std::array<std::uint8_t*, 4> candidates{};
    for (int f = 0; f < 4; ++f)
        candidates[std::size_t(f)] = m_candidates.data() + std::size_t(f) * std::size_t(n);
    // Each piece is unfiltered without the one before: its first row predicts from
    // nothing above, as the image's first does, and past the image's first row takes
    // None or Sub, the filters that read no row above.
    std::uint8_t* above = m_candidates.data() + std::size_t(4) * std::size_t(n);
    std::uint8_t* row = m_candidates.data() + std::size_t(5) * std::size_t(n);
    std::fill_n(above, n, 0);
    std::uint8_t* out = m_filtered.data();
    for (int y = first; y < end; ++y) {
        PixelBytes(y, row);
        Filter(row, above, n, bpp, candidates);
        const int filters = y == first && first > 0 ? 1 : 4;
        // Ties go to the simpler filter, None first, as libpng decides.
        int chosen = 0;
        std::uint32_t best = Cost(row, n);
        for (int f = 0; f < filters; ++f)
            if (const std::uint32_t cost = Cost(candidates[std::size_t(f)], n); cost < best) {
                best = cost;
                chosen = f + 1;
            }
        *out++ = std::uint8_t(chosen);
        std::memcpy(out, chosen == 0 ? row : candidates[std::size_t(chosen - 1)], std::size_t(n));
        out += n;
        std::swap(row, above);
    }

    // Raw deflate from an empty history, ended by a full flush to a byte boundary, so
    // that the next piece can follow it and each inflates on its own; the last piece
    // ends the stream. zlib fails only for want of memory.
    if (!m_started) {
        if (deflateInit2(&m_stream, kLevel, Z_DEFLATED, -MAX_WBITS, 8, Z_FILTERED) != Z_OK)
            throw std::bad_alloc();
        m_started = true;
    } else if (deflateReset(&m_stream) != Z_OK) {
        throw std::bad_alloc();
    }
    result.length = qint64(m_filtered.size());
    result.adler = adler32_z(adler32(0, nullptr, 0), m_filtered.data(), m_filtered.size());
    m_output.resize(std::max<std::size_t>(m_output.size(), deflateBound(&m_stream, uLong(m_filtered.size())) + 16));
    m_stream.next_in = m_filtered.data();
    m_stream.avail_in = uInt(m_filtered.size());
    m_stream.next_out = m_output.data();
    m_stream.avail_out = uInt(m_output.size());
    const int flushed = deflate(&m_stream, last ? Z_FINISH : Z_FULL_FLUSH);
    if (flushed != (last ? Z_STREAM_END : Z_OK) || m_stream.avail_in != 0)
        throw std::bad_alloc();
    result.bytes.assign(m_output.data(), m_output.data() + (m_output.size() - m_stream.avail_out));
    return result;
}

// Writes chunks, noting the first failed write and counting the bytes.
class ChunkWriter {
public:
    explicit ChunkWriter(QIODevice& device) : m_device(device) {}

    bool Failed() const { return m_failed; }
    // Bytes written so far: where the next chunk begins.
    qint64 Written() const { return m_written; }

    void Raw(const void* data, qint64 size)
    {
        if (!m_failed && m_device.write(static_cast<const char*>(data), size) != size)
            m_failed = true;
        m_written += size;
    }
    void Chunk(const char type[4], const std::uint8_t* data, std::size_t size)
    {
        std::uint8_t head[8];
        PutBigEndian(head, std::uint32_t(size));
        std::memcpy(head + 4, type, 4);
        uLong crc = crc32(0, head + 4, 4);
        // zlib reads a null buffer as a request for the initial value.
        if (size > 0)
            crc = crc32_z(crc, data, size);
        std::uint8_t tail[4];
        PutBigEndian(tail, std::uint32_t(crc));
        Raw(head, 8);
        // Some devices take an empty write with no data as a reset (a ZIP entry's checksum).
        if (size > 0)
            Raw(data, qint64(size));
        Raw(tail, 4);
    }

private:
    QIODevice& m_device;
    bool m_failed = false;
    qint64 m_written = 0;
};

Status WriteHeader(const QImage& image, ChunkWriter& writer)
{
    static const std::uint8_t kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    writer.Raw(kSignature, sizeof kSignature);
    std::uint8_t header[13] = {};
    PutBigEndian(header, std::uint32_t(image.width()));
    PutBigEndian(header + 4, std::uint32_t(image.height()));
    header[8] = 8;
    header[9] = image.hasAlphaChannel() ? 6 : 2;
    writer.Chunk("IHDR", header, sizeof header);

    if (image.colorSpace().isValid()) {
        const QByteArray profile = image.colorSpace().iccProfile();
        if (!profile.isEmpty()) {
            static const char kName[] = "ICC profile";
            std::vector<std::uint8_t> chunk(sizeof kName + 1 + compressBound(uLong(profile.size())));
            std::memcpy(chunk.data(), kName, sizeof kName);
            chunk[sizeof kName] = 0;
            uLongf compressed = uLongf(chunk.size() - sizeof kName - 1);
            if (compress2(chunk.data() + sizeof kName + 1, &compressed,
                          reinterpret_cast<const Bytef*>(profile.constData()), uLong(profile.size()),
                          kLevel) != Z_OK)
                return Error{OutOfMemory()};
            writer.Chunk("iCCP", chunk.data(), sizeof kName + 1 + compressed);
        }
    }
    if (image.dotsPerMeterX() > 0 && image.dotsPerMeterY() > 0) {
        std::uint8_t physical[9];
        PutBigEndian(physical, std::uint32_t(image.dotsPerMeterX()));
        PutBigEndian(physical + 4, std::uint32_t(image.dotsPerMeterY()));
        physical[8] = 1;
        writer.Chunk("pHYs", physical, sizeof physical);
    }
    return {};
}

} // namespace

bool WritesPngFast(const QImage& image)
{
    const QImage::Format format = image.format();
    return !image.isNull() && image.textKeys().isEmpty() &&
           (format == QImage::Format_RGB32 || format == QImage::Format_ARGB32 ||
            format == QImage::Format_ARGB32_Premultiplied);
}

Status WritePng(const QImage& image, QIODevice& device, const Progress& progress)
{
    Q_ASSERT(WritesPngFast(image));
    ChunkWriter writer(device);
    if (Status header = WriteHeader(image, writer); !header)
        return header;

    const qint64 rowBytes = qint64(image.width()) * (image.hasAlphaChannel() ? 4 : 3) + 1;
    const int rowsPerPiece =
        int(std::min<qint64>(std::max<qint64>(kPieceBytes / rowBytes, kLeastPieceRows), image.height()));
    const int pieces = (image.height() + rowsPerPiece - 1) / rowsPerPiece;
    const unsigned helpers = std::min({std::max(std::thread::hardware_concurrency(), 1u), kMaxThreads,
                                       unsigned(pieces)}) - 1;
    // Pieces are taken in order; none is begun further than this ahead of the one
    // being written, which bounds the memory.
    const int window = 2 * int(helpers + 1);

    std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::optional<Deflated>> done(std::size_t(pieces), std::nullopt);
    int next = 0;
    int written = 0;
    bool stop = false;
    // Encodes the next piece if one may be begun; with the lock held before and after.
    auto encodeNext = [&](PieceEncoder& encoder, std::unique_lock<std::mutex>& lock) {
        if (stop || next >= pieces || next >= written + window)
            return false;
        const int piece = next++;
        lock.unlock();
        Deflated deflated = encoder.Encode(piece);
        lock.lock();
        done[std::size_t(piece)] = std::move(deflated);
        changed.notify_all();
        return true;
    };
    auto help = [&] {
        PieceEncoder encoder(image, rowsPerPiece);
        std::unique_lock lock(mutex);
        while (!stop && next < pieces)
            if (!encodeNext(encoder, lock))
                changed.wait(lock);
    };
    std::vector<std::thread> threads;
    try {
        for (unsigned i = 0; i < helpers; ++i)
            threads.emplace_back(help);
    } catch (const std::system_error&) {
        // Fewer helpers only make it slower: this thread encodes whatever they do not.
    }

    Status status;
    std::vector<PngPieceIndex::Piece> index;
    PieceEncoder encoder(image, rowsPerPiece);
    uLong adler = adler32(0, nullptr, 0);
    static const std::uint8_t kZlibHeader[] = {0x78, 0x9C};
    for (int piece = 0; piece < pieces && status; ++piece) {
        // While the piece to write next is being encoded elsewhere, this thread encodes later ones.
        std::unique_lock lock(mutex);
        while (!done[std::size_t(piece)])
            if (!encodeNext(encoder, lock))
                changed.wait(lock);
        Deflated deflated = std::move(*done[std::size_t(piece)]);
        done[std::size_t(piece)].reset();
        written = piece + 1;
        lock.unlock();
        changed.notify_all();

        if (deflated.failure) {
            status = Error{*deflated.failure};
            break;
        }
        adler = adler32_combine(adler, deflated.adler, z_off_t(deflated.length));
        std::vector<std::uint8_t>& bytes = deflated.bytes;
        if (piece == 0)
            bytes.insert(bytes.begin(), std::begin(kZlibHeader), std::end(kZlibHeader));
        if (piece == pieces - 1) {
            std::uint8_t trailer[4];
            PutBigEndian(trailer, std::uint32_t(adler));
            bytes.insert(bytes.end(), std::begin(trailer), std::end(trailer));
        }
        if (writer.Written() <= PngPieceIndex::kMostValue)
            index.push_back({std::uint32_t(piece * rowsPerPiece), std::uint32_t(writer.Written())});
        writer.Chunk("IDAT", bytes.data(), bytes.size());
        if (writer.Failed())
            status = Error{device.errorString()};
        else if (!GoOn(progress, double(piece + 1) / pieces))
            status = Cancelled();
    }
    {
        std::lock_guard lock(mutex);
        stop = true;
    }
    changed.notify_all();
    for (std::thread& thread : threads)
        thread.join();
    if (!status)
        return status;
    // A file too large for the index to say where its last pieces start is read as one stream.
    if (index.size() == std::size_t(pieces)) {
        const std::vector<std::uint8_t> payload = PngPieceIndex::Encode(index);
        writer.Chunk(PngPieceIndex::kType, payload.data(), payload.size());
    }
    writer.Chunk("IEND", nullptr, 0);
    if (writer.Failed())
        return Error{device.errorString()};
    return {};
}

} // namespace Zandrel
