// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/io/Bitmap.h"
#include "platform/io/PngPieceIndex.h"
#include "platform/io/PngPieceReader.h"
#include "platform/io/PngWriter.h"
#include "support/PngPieces.h"
#include "support/WrittenPng.h"

#include <QBuffer>
#include <QColorSpace>

#include <gtest/gtest.h>

#include <functional>

namespace Zandrel {
namespace {

using Testing::Chunk;
using Testing::Chunks;
using Index = std::vector<PngPieceIndex::Piece>;

using Testing::Written;

// Takes one PNG from the writer and, case by case, edits its chunks before the file is assembled
// or damages its bytes after. Each resulting file is then read three ways: by the piece reader, by
// the ordinary reader, and by the ordinary reader once the index chunk has been taken out. The
// first reading shows whether the index was believed. The other two must agree, in the image or in
// the refusal. Some cases swap the whole file for a hand-made one whose pieces are laid out on
// purpose.
Result<QImage> Opened(QByteArray png)
{
    QBuffer buffer(&png);
    buffer.open(QIODevice::ReadOnly);
    return ReadBitmap(buffer);
}

// Two answers in one: no value means the file was not read in pieces, while a value holds the
// image or the error of a reading that was.
std::optional<Result<QImage>> InPieces(QByteArray png)
{
    QBuffer buffer(&png);
    buffer.open(QIODevice::ReadOnly);
    return ReadPngInPieces(buffer);
}

// Counts |nth| from 0 and lowers it at matching chunks alone, so "IDAT" with 2 gives the third
// IDAT chunk. A miss fails the test but does not stop it: the caller carries on with chunk 0.
std::size_t Find(const std::vector<Chunk>& chunks, const char* type, int nth = 0)
{
    for (std::size_t i = 0; i < chunks.size(); ++i)
        if (chunks[i].type == type && nth-- == 0)
            return i;
    ADD_FAILURE() << "no " << type << " chunk";
    return 0;
}

// A payload that does not decode gives an empty index, the same as an index with no entries.
Index IndexOf(const std::vector<Chunk>& chunks)
{
    const QByteArray& payload = chunks[Find(chunks, PngPieceIndex::kType)].payload;
    return PngPieceIndex::Decode(reinterpret_cast<const std::uint8_t*>(payload.constData()), std::size_t(payload.size()))
        .value_or(Index());
}

void SetIndex(std::vector<Chunk>& chunks, const Index& index)
{
    chunks[Find(chunks, PngPieceIndex::kType)].payload = Testing::IndexPayload(index);
}

// Puts a chunk before the one at |at|, moving the index's offsets past it.
void Insert(std::vector<Chunk>& chunks, std::size_t at, const Chunk& chunk)
{
    // Taken before the insertion, as this is where the new chunk will start and everything from
    // here on moves. A chunk adds its payload and 12 bytes for length, type and checksum: a gAMA
    // of 4 bytes moves the later pieces by 16.
    const qint64 moved = Testing::ChunkOffsets(chunks)[at];
    Index index = IndexOf(chunks);
    for (PngPieceIndex::Piece& piece : index)
        if (piece.chunkOffset >= moved)
            piece.chunkOffset += std::uint32_t(12 + chunk.payload.size());
    chunks.insert(chunks.begin() + std::ptrdiff_t(at), chunk);
    SetIndex(chunks, index);
}

// The byte where the chunk's checksum starts.
qsizetype ChecksumAt(const QByteArray& png, const char* type, int nth = 0)
{
    const std::vector<Chunk> chunks = Chunks(png);
    const std::size_t i = Find(chunks, type, nth);
    // The length and the type take the 8 bytes between the chunk's start and its payload.
    return qsizetype(Testing::ChunkOffsets(chunks)[i]) + 8 + chunks[i].payload.size();
}

// Damaged indexes, indexes that are not true of the file, and pieces that are
// not what an index says, whoever wrote them: the file opens as it opens read as
// one stream without the index, the same image or the same refusal, and only a
// true index has it read in pieces.
TEST(PngPieces, UntrueIndexesLeaveTheFileToOneStream)
{
    QImage picture(2000, 1050, QImage::Format_ARGB32);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixel(x, y, qRgba(x % 251, y % 256, (x ^ y) % 256, (x + y) % 256));
    const QByteArray written = Written(picture.convertToFormat(QImage::Format_ARGB32_Premultiplied));
    const std::vector<Chunk> chunks = Chunks(written);
    // The cases below reach for entries 0 to 2 and for the IDAT chunks up to the fourth without
    // checking that they are there.
    ASSERT_GE(IndexOf(chunks).size(), 4u);
    const int height = picture.height();

    using Edit = std::function<void(std::vector<Chunk>&)>;
    using Damage = std::function<void(QByteArray&)>;
    // Makes an edit that decodes the index, changes its entries and encodes it again. The change
    // is captured by copy because the edit runs long after this call has returned.
    auto entries = [](std::function<void(Index&)> change) -> Edit {
        return [change](std::vector<Chunk>& chunks) {
            Index index = IndexOf(chunks);
            change(index);
            SetIndex(chunks, index);
        };
    };
    auto payloadOf = [](const char* type, int nth, std::function<void(QByteArray&)> change) -> Edit {
        return [=](std::vector<Chunk>& chunks) { change(chunks[Find(chunks, type, nth)].payload); };
    };
    // Ignores the bytes it is given and puts the hand-made file in their place, so it has to be a
    // damage, which sees the whole file, and not an edit of chunks.
    auto handMade = [](Testing::HandMadePieces made) -> Damage { return [made](QByteArray& png) { png = made.Png(); }; };
    // One row inflated: a filter byte and 240 RGB pixels, 721 bytes. Multiples of it are piece
    // starts on a row boundary, so 30 * row + 7 lies 7 bytes into row 30.
    const qsizetype row = 1 + 240 * 3;
    // Either function may be empty and is then skipped. |inPieces| says whether the piece reader
    // should take the file at all, not whether the file opens.
    struct Case {
        const char* name;
        Edit edit;
        Damage damage;
        bool inPieces;
    };
    // Leaving entries out does not make an index untrue: with entries 0 and 2 kept, the first
    // piece simply runs on over what entry 1 had started, so that case is still read in pieces.
    const std::vector<Case> cases = {
        {"as written", {}, {}, true},
        {"an index of every other piece", entries([](Index& index) { index = {index[0], index[2]}; }), {}, true},
        {"gamma and chromaticities before the pixels",
         [](std::vector<Chunk>& c) {
             // Both go in at position 1, so the cHRM ends up before the gAMA. The offsets move by
             // 16 and then by 44, 60 in all, which keeps the index true.
             Insert(c, 1, {"gAMA", QByteArray::fromHex("0000b18f")});
             Insert(c, 1, {"cHRM", QByteArray::fromHex("00007a2600008084 0000fa00000080e8 00007530 0000ea60 00003a98 0000176f")});
         },
         {}, true},
        {"no index", [](std::vector<Chunk>& c) { c.erase(c.begin() + std::ptrdiff_t(Find(c, PngPieceIndex::kType))); },
         {}, false},
        {"a count past the entries", payloadOf(PngPieceIndex::kType, 0, [](QByteArray& p) { p[3] = char(p[3] + 1); }),
         {}, false},
        {"an offset inside a chunk", entries([](Index& index) { index[1].chunkOffset += 8; }), {}, false},
        {"an offset past the file", entries([](Index& index) { index[2].chunkOffset = 0x7FFFFFF0; }), {}, false},
        {"offsets out of order", entries([](Index& index) { std::swap(index[1].chunkOffset, index[2].chunkOffset); }),
         {}, false},
        {"the first piece not at the first chunk", entries([](Index& index) { index.erase(index.begin()); }), {}, false},
        {"a row one too late", entries([](Index& index) { ++index[1].firstRow; }), {}, false},
        {"a row one too early", entries([](Index& index) { --index[2].firstRow; }), {}, false},
        {"rows past the image", entries([height](Index& index) { index.back().firstRow = std::uint32_t(height); }),
         {}, false},
        {"rows out of order", entries([](Index& index) { std::swap(index[1].firstRow, index[2].firstRow); }), {},
         false},
        {"the index before the pixels",
         [](std::vector<Chunk>& c) {
             // Copied, not referred to, since the erase below removes the chunk from the vector.
             const Chunk index = c[Find(c, PngPieceIndex::kType)];
             c.erase(c.begin() + std::ptrdiff_t(Find(c, PngPieceIndex::kType)));
             c.insert(c.begin() + 1, index);
         },
         {}, false},
        {"two indexes", [](std::vector<Chunk>& c) { c.insert(c.end() - 1, c[Find(c, PngPieceIndex::kType)]); }, {},
         false},
        {"an unknown chunk before the pixels", [](std::vector<Chunk>& c) { Insert(c, 1, {"vpAg", QByteArray(9, 'x')}); },
         {}, false},
        {"a preset dictionary", payloadOf("IDAT", 0, [](QByteArray& p) { p[1] = char(0xBB); }), {}, false},
        {"pixel data damaged, checksums right",
         payloadOf("IDAT", 2, [](QByteArray& p) { p[p.size() / 2] = char(p[p.size() / 2] ^ 0x55); }), {}, false},
        {"the stream's checksum wrong", payloadOf("IDAT", 3, [](QByteArray& p) { p[p.size() - 1] = char(p[p.size() - 1] ^ 1); }),
         {}, false},
        {"an index checksum wrong", {},
         [](QByteArray& png) { png[ChecksumAt(png, PngPieceIndex::kType)] ^= 1; }, false},
        {"a pixel data checksum wrong", {}, [](QByteArray& png) { png[ChecksumAt(png, "IDAT", 1)] ^= 1; }, false},
        {"no end chunk", {}, [](QByteArray& png) { png.chop(12); }, false},
        {"cut inside the pixels", {}, [](QByteArray& png) { png.truncate(ChecksumAt(png, "IDAT", 2) - 100); }, false},
        {"another writer's independent pieces", {}, handMade({240, 90, {0, 30 * row, 31 * row, 77 * row}}), true},
        {"pieces that refer back to the one before", {},
         handMade({240, 90, {0, 30 * row, 60 * row}, false}), false},
        {"a piece whose first row is filtered from the one above", {},
         handMade({240, 90, {0, 30 * row, 60 * row}, true, true}), false},
        {"a piece that starts inside a row", {}, handMade({240, 90, {0, 30 * row + 7, 60 * row}}), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh copy for each case, so that no edit carries over into the next.
        std::vector<Chunk> edited = chunks;
        if (c.edit)
            c.edit(edited);
        // Edits come before the assembly and damage after it, which is how pixel data can be wrong
        // under a right checksum in one case and a checksum wrong over whole data in another.
        QByteArray png = Testing::Assembled(edited);
        if (c.damage)
            c.damage(png);

        const std::optional<Result<QImage>> pieces = InPieces(png);
        EXPECT_EQ(pieces.has_value(), c.inPieces);
        if (pieces) {
            EXPECT_TRUE(*pieces) << qPrintable(pieces->ErrorMessage());
        }
        const Result<QImage> opened = Opened(png);
        // The measure is the same damaged file without its index, not the original picture, so a
        // file that is broken for any reader is expected to be refused here as well.
        const Result<QImage> oneStream = Opened(Testing::Without(png, PngPieceIndex::kType));
        // Stops the test on a mismatch, because the branches below take the value or the error of
        // both results by looking at one. The message comes from whichever of the two failed.
        ASSERT_EQ(bool(opened), bool(oneStream)) << qPrintable(opened ? oneStream.ErrorMessage() : opened.ErrorMessage());
        if (opened) {
            EXPECT_TRUE(opened.Value() == oneStream.Value());
            EXPECT_EQ(opened.Value().colorSpace(), oneStream.Value().colorSpace());
        } else {
            EXPECT_EQ(opened.ErrorMessage(), oneStream.ErrorMessage());
        }
    }
    // The hand-made files are what they say, read by Qt alone.
    for (const bool independent : {true, false}) {
        // With |independent| false this shows that pieces referring back still make a sound PNG,
        // so the case above is turned away for its pieces and not for a broken file.
        const Testing::HandMadePieces made{240, 90, {0, 30 * row, 60 * row}, independent};
        const QImage byQt = QImage::fromData(made.Png(), "png");
        // Brought to one format first, as images of different formats do not compare equal.
        EXPECT_TRUE(byQt.convertToFormat(QImage::Format_RGB32) == made.Image());
    }
}

} // namespace
} // namespace Zandrel
