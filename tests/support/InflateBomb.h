// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QtEndian>

#include <zlib.h>

namespace Zandrel::Testing {

// A PNG chunk of the type with its checksum.
inline QByteArray PngChunk(const char* type, const QByteArray& payload)
{
    QByteArray chunk(4, Qt::Uninitialized);
    qToBigEndian<quint32>(quint32(payload.size()), chunk.data());
    chunk += QByteArray(type, 4) + payload;
    const uLong crc = crc32(crc32(0, nullptr, 0), reinterpret_cast<const Bytef*>(chunk.constData() + 4),
                            uInt(chunk.size() - 4));
    QByteArray checksum(4, Qt::Uninitialized);
    qToBigEndian<quint32>(quint32(crc), checksum.data());
    return chunk + checksum;
}

// The payload of an IHDR chunk.
inline QByteArray PngHeader(quint32 width, quint32 height, int depth, int colorType, int interlace = 0)
{
    QByteArray header(13, '\0');
    qToBigEndian<quint32>(width, header.data());
    qToBigEndian<quint32>(height, header.data() + 4);
    header[8] = char(depth);
    header[9] = char(colorType);
    header[12] = char(interlace);
    return header;
}

// A 64 × 48 PNG whose compressed data goes on after its rows with blocks of
// zeros, each 16 MB inflated: an inflate bomb, its stream whole and its checksum right.
inline QByteArray InflateBomb(int blocks)
{
    constexpr int kWidth = 64, kHeight = 48;
    const QByteArray rows(kHeight * (1 + 3 * kWidth), '\0');
    const QByteArray zeros(1 << 24, '\0');
    z_stream stream{};
    deflateInit(&stream, 9);
    auto deflated = [&stream](const QByteArray& input, int flush) {
        QByteArray output(qsizetype(deflateBound(&stream, uLong(input.size()))) + 64, Qt::Uninitialized);
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(input.constData()));
        stream.avail_in = uInt(input.size());
        stream.next_out = reinterpret_cast<Bytef*>(output.data());
        stream.avail_out = uInt(output.size());
        deflate(&stream, flush);
        output.truncate(output.size() - qsizetype(stream.avail_out));
        return output;
    };
    // After a full flush the compressor starts afresh, so each block of zeros is the same bytes.
    QByteArray data = deflated(rows, Z_FULL_FLUSH);
    const QByteArray block = deflated(zeros, Z_FULL_FLUSH);
    QByteArray end = deflated(QByteArray(), Z_FINISH);
    deflateEnd(&stream);
    const uLong zerosChecksum = adler32(adler32(0, nullptr, 0), reinterpret_cast<const Bytef*>(zeros.constData()),
                                        uInt(zeros.size()));
    uLong checksum = adler32(adler32(0, nullptr, 0), reinterpret_cast<const Bytef*>(rows.constData()),
                             uInt(rows.size()));
    for (int i = 0; i < blocks; ++i) {
        data += block;
        checksum = adler32_combine(checksum, zerosChecksum, zeros.size());
    }
    qToBigEndian<quint32>(quint32(checksum), end.data() + end.size() - 4);
    data += end;
    QByteArray png = QByteArray("\x89PNG\r\n\x1a\n", 8) + PngChunk("IHDR", PngHeader(kWidth, kHeight, 8, 2));
    constexpr qsizetype kIdatBytes = 1 << 20;
    for (qsizetype at = 0; at < data.size(); at += kIdatBytes)
        png += PngChunk("IDAT", data.mid(at, kIdatBytes));
    return png + PngChunk("IEND", QByteArray());
}

} // namespace Zandrel::Testing
