// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/io/PngPieceIndex.h"

namespace Zandrel::PngPieceIndex {

namespace {

constexpr std::size_t kCountBytes = 4;
constexpr std::size_t kEntryBytes = 8;

// Appends the value with its highest byte first: 0x01020304 becomes 01 02 03 04.
void Put(std::vector<std::uint8_t>& out, std::uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(std::uint8_t(value >> shift));
}

std::uint32_t Get(const std::uint8_t* at)
{
    // Widened to unsigned before shifting, since a first byte of 0x80 or more would overflow a
    // signed int.
    return std::uint32_t(at[0]) << 24 | std::uint32_t(at[1]) << 16 | std::uint32_t(at[2]) << 8 | at[3];
}

} // namespace

std::vector<std::uint8_t> Encode(const std::vector<Piece>& pieces)
{
    std::vector<std::uint8_t> payload;
    payload.reserve(kCountBytes + kEntryBytes * pieces.size());
    Put(payload, std::uint32_t(pieces.size()));
    for (const Piece& piece : pieces) {
        Put(payload, piece.firstRow);
        Put(payload, piece.chunkOffset);
    }
    return payload;
}

std::optional<std::vector<Piece>> Decode(const std::uint8_t* payload, std::size_t size)
{
    // One count and one entry make 12 bytes at least. This also keeps the subtractions below from
    // wrapping.
    if (size < kCountBytes + kEntryBytes)
        return std::nullopt;
    const std::uint32_t count = Get(payload);
    // Dividing the size avoids overflow from multiplying an untested count. With 20 bytes, 16 / 8
    // allows only a count of 2; 21 bytes leave a remainder and fail. Passing this bounds the
    // allocation by the payload's size.
    if (count == 0 || count > kMostValue || (size - kCountBytes) / kEntryBytes != count ||
        (size - kCountBytes) % kEntryBytes != 0)
        return std::nullopt;
    std::vector<Piece> pieces(count);
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t* entry = payload + kCountBytes + i * kEntryBytes;
        pieces[i] = Piece{Get(entry), Get(entry + 4)};
        if (pieces[i].firstRow > kMostValue || pieces[i].chunkOffset > kMostValue)
            return std::nullopt;
    }
    return pieces;
}

} // namespace Zandrel::PngPieceIndex
