// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/io/PngPiecePlan.h"

#include "platform/io/Bitmap.h"
#include "platform/io/PngFormat.h"
#include "platform/io/PngPieceIndex.h"
#include "platform/io/PngReaderInput.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QtEndian>

#include <zlib.h>

#include <algorithm>
#include <cstring>

namespace Zandrel {

namespace {

using namespace Png;
// Past these the file is no piece-written one of ours: read as one stream.
constexpr int kMostChunks = 1 << 16;
constexpr qint64 kMostHeaderChunkBytes = qint64(16) << 20;
constexpr qint64 kMostIndexBytes = 4 + 8 * qint64(kMaxBitmapSide);
constexpr qint64 kMostPieceBytes = qint64(16) << 20;

// Chunks before the pixel data that set only the colour space or the resolution;
// Qt's reader is shown them to say what they set.
bool IsHeaderMetadata(const QByteArray& type)
{
    return type == "iCCP" || type == "sRGB" || type == "gAMA" || type == "cHRM" || type == "pHYs";
}

quint32 ChunkCrc(const QByteArray& typeAndPayload)
{
    return quint32(crc32_z(crc32(0, nullptr, 0), reinterpret_cast<const Bytef*>(typeAndPayload.constData()),
                           std::size_t(typeAndPayload.size())));
}

QByteArray Chunk(const char* type, const QByteArray& payload)
{
    QByteArray chunk(4, '\0');
    qToBigEndian<quint32>(quint32(payload.size()), chunk.data());
    const QByteArray typed = QByteArray(type, 4) + payload;
    chunk += typed;
    QByteArray crc(4, '\0');
    qToBigEndian<quint32>(ChunkCrc(typed), crc.data());
    return chunk + crc;
}

// A one-pixel PNG of the image's colour type with the file's metadata chunks as
// they are, crc and all, read by Qt: the colour space and resolution it gives the file.
std::optional<QImage> MetadataAsQtReadsIt(const QByteArray& imageHeader, const QByteArray& metadataChunks)
{
    QByteArray header = imageHeader;
    qToBigEndian<quint32>(1, header.data());
    qToBigEndian<quint32>(1, header.data() + 4);
    const QByteArray row(1 + (quint8(imageHeader[9]) == 6 ? 4 : 3), '\0');
    QByteArray pixels(int(compressBound(uLong(row.size()))), '\0');
    uLongf pixelsSize = uLongf(pixels.size());
    if (compress(reinterpret_cast<Bytef*>(pixels.data()), &pixelsSize, reinterpret_cast<const Bytef*>(row.constData()),
                 uLong(row.size())) != Z_OK)
        return std::nullopt;
    pixels.truncate(qsizetype(pixelsSize));
    QByteArray probe = QByteArray(kSignature, kSignatureSize) + Chunk("IHDR", header) + metadataChunks +
                       Chunk("IDAT", pixels) + Chunk("IEND", QByteArray());
    QBuffer device(&probe);
    device.open(QIODevice::ReadOnly);
    QImageReader reader(&device, "png");
    QImage image;
    if (!reader.read(&image))
        return std::nullopt;
    return image;
}

// The chunks of the file as far as its end, walked by their headers.
class ChunkWalk {
public:
    explicit ChunkWalk(QIODevice& file) : m_file(file), m_size(file.size()) {}

    // The next chunk's header; false at the end of the file or where it is cut.
    bool Next()
    {
        m_at = m_next;
        if (!m_file.seek(m_at))
            return false;
        const QByteArray header = m_file.read(kChunkHeaderSize);
        if (header.size() != kChunkHeaderSize)
            return false;
        m_length = qFromBigEndian<quint32>(header.constData());
        m_type = header.mid(4, 4);
        m_next = m_at + kChunkHeaderSize + m_length + kChecksumSize;
        return m_length <= PngPieceIndex::kMostValue && m_next <= m_size;
    }
    // The whole chunk, as the file holds it, if its checksum is right.
    std::optional<QByteArray> Whole()
    {
        if (!m_file.seek(m_at))
            return std::nullopt;
        const QByteArray chunk = m_file.read(m_next - m_at);
        if (chunk.size() != m_next - m_at ||
            ChunkCrc(chunk.mid(4, chunk.size() - 8)) != qFromBigEndian<quint32>(chunk.constData() + chunk.size() - 4))
            return std::nullopt;
        return chunk;
    }
    QByteArray Payload(const QByteArray& whole) const { return whole.mid(kChunkHeaderSize, qsizetype(m_length)); }
    // The first bytes of the payload, unchecked.
    QByteArray Start(qint64 count)
    {
        return m_file.seek(m_at + kChunkHeaderSize) ? m_file.read(std::min(count, m_length)) : QByteArray();
    }

    const QByteArray& Type() const { return m_type; }
    qint64 Length() const { return m_length; }
    qint64 At() const { return m_at; }
    qint64 End() const { return m_next; }
    void StartAt(qint64 at) { m_next = at; }

private:
    QIODevice& m_file;
    const qint64 m_size;
    qint64 m_at = 0;
    qint64 m_next = 0;
    qint64 m_length = 0;
    QByteArray m_type;
};

// Whether the image header is of an image the pieces' decoder decodes and that opens.
bool Decodable(const QByteArray& header)
{
    const quint32 width = qFromBigEndian<quint32>(header.constData());
    const quint32 height = qFromBigEndian<quint32>(header.constData() + 4);
    const int depth = quint8(header[8]);
    const int colorType = quint8(header[9]);
    if (width == 0 || height == 0 || width > quint32(kMaxBitmapSide) || height > quint32(kMaxBitmapSide))
        return false;
    return depth == 8 && (colorType == 2 || colorType == 6) && header[10] == 0 && header[11] == 0 &&
           header[12] == 0 && !SizeRefusal(QSize(int(width), int(height)));
}

// The pieces the index lists, each checked against the run of IDAT chunks it
// starts with: none if an entry is not where a chunk of the run starts, rows go
// back or past the image, or a piece is larger than a piece of ours can be.
std::optional<std::vector<PngPiecePlan::Piece>> Pieces(const std::vector<PngPieceIndex::Piece>& index,
                                                       const std::vector<qint64>& chunkStarts, qint64 dataEnd,
                                                       int height)
{
    if (index.size() > chunkStarts.size() || index.front().firstRow != 0 ||
        qint64(index.front().chunkOffset) != chunkStarts.front())
        return std::nullopt;
    std::vector<PngPiecePlan::Piece> pieces(index.size());
    for (std::size_t i = 0; i < index.size(); ++i) {
        const PngPieceIndex::Piece& entry = index[i];
        const bool last = i + 1 == index.size();
        const qint64 endRow = last ? height : qint64(index[i + 1].firstRow);
        const qint64 end = last ? dataEnd : qint64(index[i + 1].chunkOffset);
        if (endRow <= qint64(entry.firstRow) || endRow > height || end <= qint64(entry.chunkOffset) ||
            end - qint64(entry.chunkOffset) > kMostPieceBytes ||
            !std::binary_search(chunkStarts.begin(), chunkStarts.end(), qint64(entry.chunkOffset)))
            return std::nullopt;
        pieces[i] = PngPiecePlan::Piece{int(entry.firstRow), int(endRow), qint64(entry.chunkOffset), end};
    }
    return pieces;
}

} // namespace

int ZlibWindowBits(const std::uint8_t header[2])
{
    const int method = header[0] & 0x0F;
    const int window = header[0] >> 4;
    const bool dictionary = (header[1] & 0x20) != 0;
    if ((header[0] << 8 | header[1]) % 31 != 0 || method != Z_DEFLATED || window > 7 || dictionary)
        return 0;
    return window + 8;
}

std::optional<PngPiecePlan> PlanPngPieces(QIODevice& file)
{
    if (file.isSequential() || !file.seek(0) || !PngReaderInput::IsPng(file.read(kSignatureSize)))
        return std::nullopt;
    ChunkWalk walk(file);
    walk.StartAt(kSignatureSize);
    if (!walk.Next() || walk.Type() != "IHDR" || walk.Length() != kImageHeaderSize)
        return std::nullopt;
    const std::optional<QByteArray> headerChunk = walk.Whole();
    if (!headerChunk || !Decodable(walk.Payload(*headerChunk)))
        return std::nullopt;
    const QByteArray imageHeader = walk.Payload(*headerChunk);

    PngPiecePlan plan;
    plan.size = QSize(qFromBigEndian<qint32>(imageHeader.constData()), qFromBigEndian<qint32>(imageHeader.constData() + 4));
    plan.alpha = quint8(imageHeader[9]) == 6;
    QByteArray metadata;
    std::vector<qint64> chunkStarts;
    qint64 dataEnd = 0;
    std::optional<std::vector<PngPieceIndex::Piece>> index;
    bool ended = false;
    for (int chunks = 0; !ended && chunks < kMostChunks && walk.Next(); ++chunks) {
        const QByteArray& type = walk.Type();
        const bool before = chunkStarts.empty();
        if (type == "IDAT") {
            // One run of IDAT chunks, as the format has it.
            if (!before && dataEnd != walk.At())
                return std::nullopt;
            if (before) {
                const QByteArray start = walk.Start(2);
                if (start.size() != 2)
                    return std::nullopt;
                std::memcpy(plan.zlibHeader, start.constData(), 2);
            }
            chunkStarts.push_back(walk.At());
            dataEnd = walk.End();
        } else if (PngReaderInput::IsText(type)) {
            // Text is no part of the image, read in pieces or not.
            continue;
        } else if (before && IsHeaderMetadata(type)) {
            const std::optional<QByteArray> chunk = walk.Whole();
            if (!chunk || metadata.size() + chunk->size() > kMostHeaderChunkBytes)
                return std::nullopt;
            metadata += *chunk;
        } else if (!before && type == PngPieceIndex::kType && !index && walk.Length() <= kMostIndexBytes) {
            const std::optional<QByteArray> chunk = walk.Whole();
            if (!chunk)
                return std::nullopt;
            const QByteArray payload = walk.Payload(*chunk);
            index = PngPieceIndex::Decode(reinterpret_cast<const std::uint8_t*>(payload.constData()),
                                          std::size_t(payload.size()));
            if (!index)
                return std::nullopt;
        } else if (!before && type == "IEND") {
            ended = true;
        } else {
            return std::nullopt;
        }
    }
    plan.windowBits = ZlibWindowBits(plan.zlibHeader);
    if (!ended || !index || plan.windowBits == 0)
        return std::nullopt;
    std::optional<std::vector<PngPiecePlan::Piece>> pieces = Pieces(*index, chunkStarts, dataEnd, plan.size.height());
    if (!pieces)
        return std::nullopt;
    plan.pieces = std::move(*pieces);

    const std::optional<QImage> metadataRead = MetadataAsQtReadsIt(imageHeader, metadata);
    if (!metadataRead)
        return std::nullopt;
    plan.colorSpace = metadataRead->colorSpace();
    plan.dotsPerMeterX = metadataRead->dotsPerMeterX();
    plan.dotsPerMeterY = metadataRead->dotsPerMeterY();
    return plan;
}

} // namespace Zandrel
