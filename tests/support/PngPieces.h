// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/io/PngPieceIndex.h"
#include "support/InflateBomb.h"

#include <QByteArray>
#include <QImage>
#include <QtEndian>

#include <zlib.h>

#include <algorithm>
#include <vector>

namespace Zandrel::Testing {

// A chunk of a PNG file, its checksum left to be made.
struct Chunk {
    QByteArray type;
    QByteArray payload;
};

// The chunks after the signature, as far as the file holds whole ones.
inline std::vector<Chunk> Chunks(const QByteArray& png)
{
    std::vector<Chunk> chunks;
    for (qsizetype at = 8; at + 12 <= png.size();) {
        const qsizetype length = qFromBigEndian<quint32>(png.constData() + at);
        if (at + 12 + length > png.size())
            break;
        chunks.push_back({png.mid(at + 4, 4), png.mid(at + 8, length)});
        at += 12 + length;
    }
    return chunks;
}

inline QByteArray Assembled(const std::vector<Chunk>& chunks)
{
    QByteArray png("\x89PNG\r\n\x1a\n", 8);
    for (const Chunk& chunk : chunks)
        png += PngChunk(chunk.type.constData(), chunk.payload);
    return png;
}

// Where each chunk of the assembled file begins.
inline std::vector<qint64> ChunkOffsets(const std::vector<Chunk>& chunks)
{
    std::vector<qint64> offsets;
    qint64 at = 8;
    for (const Chunk& chunk : chunks) {
        offsets.push_back(at);
        at += 12 + chunk.payload.size();
    }
    return offsets;
}

// The file without chunks of the type, every other byte as it was, checksums and all.
inline QByteArray Without(const QByteArray& png, const char* type)
{
    QByteArray kept = png.left(8);
    qsizetype at = 8;
    for (; at + 12 <= png.size();) {
        const qsizetype length = qFromBigEndian<quint32>(png.constData() + at);
        const qsizetype size = std::min<qsizetype>(12 + length, png.size() - at);
        if (png.mid(at + 4, 4) != type)
            kept += png.mid(at, size);
        at += size;
    }
    return kept + png.mid(at);
}

inline QByteArray IndexPayload(const std::vector<PngPieceIndex::Piece>& index)
{
    const std::vector<std::uint8_t> payload = PngPieceIndex::Encode(index);
    return QByteArray(reinterpret_cast<const char*>(payload.data()), qsizetype(payload.size()));
}

// Rows of width × height RGB pixels, a vertical gradient, filtered Up but the
// first, compressed by zlib in pieces starting at the bytes given, each an IDAT
// chunk, and listed in an index: pieces as another writer might make them.
struct HandMadePieces {
    int width = 240;
    int height = 90;
    std::vector<qsizetype> starts;
    // Each piece from an empty history and ended by a full flush, or by a sync flush that keeps the history.
    bool independent = true;
    // Whether the first row of each piece is filtered Up too, from the row before it.
    bool upAtStarts = false;

    QImage Image() const
    {
        QImage image(width, height, QImage::Format_RGB32);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                image.setPixel(x, y, qRgb(x * 5 % 256, y * 3 % 256, (x + y) % 256));
        return image;
    }

    QByteArray Png() const
    {
        const QImage image = Image();
        const qsizetype rowBytes = 1 + qsizetype(width) * 3;
        QByteArray filtered;
        QByteArray above(rowBytes - 1, '\0');
        for (int y = 0; y < height; ++y) {
            QByteArray row;
            for (int x = 0; x < width; ++x) {
                const QRgb pixel = image.pixel(x, y);
                row += char(qRed(pixel));
                row += char(qGreen(pixel));
                row += char(qBlue(pixel));
            }
            const bool startsPiece = std::find(starts.begin(), starts.end(), y * rowBytes) != starts.end();
            const bool up = y > 0 && (upAtStarts || !startsPiece);
            filtered += char(up ? 2 : 0);
            for (qsizetype i = 0; i < row.size(); ++i)
                filtered += up ? char(row[i] - above[i]) : row[i];
            above = row;
        }
        z_stream stream{};
        deflateInit2(&stream, 6, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
        std::vector<Chunk> chunks = {{"IHDR", PngHeader(quint32(width), quint32(height), 8, 2)}};
        std::vector<PngPieceIndex::Piece> index;
        qint64 offset = 8 + 25;
        for (std::size_t k = 0; k < starts.size(); ++k) {
            const bool last = k + 1 == starts.size();
            const qsizetype end = last ? filtered.size() : starts[k + 1];
            if (independent && k > 0)
                deflateReset(&stream);
            QByteArray out(int(deflateBound(&stream, uLong(end - starts[k]))) + 64, '\0');
            stream.next_in = reinterpret_cast<Bytef*>(filtered.data() + starts[k]);
            stream.avail_in = uInt(end - starts[k]);
            stream.next_out = reinterpret_cast<Bytef*>(out.data());
            stream.avail_out = uInt(out.size());
            deflate(&stream, last ? Z_FINISH : independent ? Z_FULL_FLUSH : Z_SYNC_FLUSH);
            out.truncate(out.size() - qsizetype(stream.avail_out));
            if (k == 0)
                out.prepend("\x78\x9c", 2);
            if (last) {
                QByteArray adler(4, '\0');
                qToBigEndian<quint32>(quint32(adler32(adler32(0, nullptr, 0), reinterpret_cast<const Bytef*>(
                                                                                  filtered.constData()),
                                                      uInt(filtered.size()))),
                                      adler.data());
                out += adler;
            }
            index.push_back({std::uint32_t(starts[k] / rowBytes), std::uint32_t(offset)});
            offset += 12 + out.size();
            chunks.push_back({"IDAT", out});
        }
        deflateEnd(&stream);
        chunks.push_back({PngPieceIndex::kType, IndexPayload(index)});
        chunks.push_back({"IEND", QByteArray()});
        return Assembled(chunks);
    }
};

} // namespace Zandrel::Testing
