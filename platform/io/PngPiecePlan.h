// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColorSpace>
#include <QIODevice>
#include <QSize>

#include <cstdint>
#include <optional>
#include <vector>

namespace Zandrel {

// How to decode a PNG whose pixel data was written in independent pieces
// (PngPieceIndex), piece by piece: an 8-bit RGB or RGBA image, not interlaced.
struct PngPiecePlan {
    QSize size;
    bool alpha = false;
    // The two bytes of the zlib stream's header, and the deflate window they declare.
    std::uint8_t zlibHeader[2] = {};
    int windowBits = 15;
    // What Qt's reader makes of the chunks before the pixel data.
    QColorSpace colorSpace;
    int dotsPerMeterX = 0;
    int dotsPerMeterY = 0;

    struct Piece {
        int firstRow = 0;
        int endRow = 0;
        // The file's bytes from the first of its IDAT chunks to past the last.
        qint64 begin = 0;
        qint64 end = 0;
    };
    std::vector<Piece> pieces;
};

// The plan for such a PNG, read from a device that can seek, from its first byte:
// its chunks walked, their headers and the index checked against each other. None
// for any other file, where the index is missing, damaged or untrue of the chunks,
// where a chunk might change the pixels or their orientation, or where the image
// is too large to open: such a file is read as one stream, which decodes it or
// says why not. The device is left anywhere.
std::optional<PngPiecePlan> PlanPngPieces(QIODevice& file);

// Whether the two bytes begin a zlib stream as PNG has it, without a preset
// dictionary; the window they declare as zlib's windowBits, or 0 if not.
int ZlibWindowBits(const std::uint8_t header[2]);

} // namespace Zandrel
