// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/io/PngPiecePlan.h"

#include <QByteArray>
#include <QImage>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

struct z_stream_s;

namespace Zandrel {

// Inflates, unfilters and converts one piece of a plan's pixel data at a time,
// on whichever thread calls it, into the piece's rows of the canvas bitmap.
class PngPieceDecoder {
public:
    explicit PngPieceDecoder(const PngPiecePlan& plan);
    ~PngPieceDecoder();
    PngPieceDecoder(const PngPieceDecoder&) = delete;
    PngPieceDecoder& operator=(const PngPieceDecoder&) = delete;

    // What a piece inflated to, for the stream's checksum: the last piece also
    // brings the checksum that ends the stream.
    struct Inflated {
        std::uint32_t adler = 1;
        qint64 length = 0;
        std::uint32_t trailer = 0;
    };

    // Decodes the piece from its IDAT chunks as the file holds them into the rows
    // of the bitmap whose first byte and stride are given, in the canvas's format
    // (RGB32, or ARGB32 premultiplied with alpha). None where the chunks are not
    // what the index promises: damaged, not starting or ending where a piece
    // does, inflating to more or fewer bytes than the piece's rows, or the first
    // row filtered from the row above it. Rows before the failure may be written.
    std::optional<Inflated> Decode(std::size_t piece, const QByteArray& chunks, uchar* bits, qsizetype bytesPerLine);

private:
    class Input;
    bool DecodeRows(const PngPiecePlan::Piece& piece, bool first, Input& input, Inflated& inflated, uchar* bits,
                    qsizetype bytesPerLine);
    // zlib's inflate, noting where the last call that made progress left the stream.
    int Inflate();
    // Converts the unfiltered row into the bitmap's.
    bool Convert(const std::uint8_t* pixels, uchar* line);

    const PngPiecePlan& m_plan;
    const int m_bpp;
    const int m_rowBytes;
    std::unique_ptr<z_stream_s> m_stream;
    bool m_started = false;
    int m_boundary = 0;
    std::vector<std::uint8_t> m_rows;
    QImage m_straight;
};

} // namespace Zandrel
