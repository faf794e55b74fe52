// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "support/InflateBomb.h"

#include <QByteArray>
#include <QtEndian>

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

} // namespace Zandrel::Testing
