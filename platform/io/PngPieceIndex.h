// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace Zandrel::PngPieceIndex {

// The chunk, after the last IDAT, that says where the independently compressed
// pieces of the pixel data start, so that a reader can inflate them side by side.
// Ancillary, private and unsafe to copy: other readers skip it, and editors that
// change the pixels drop it. docs/png-pieces.md gives its layout and what the
// writer promises of each piece.
constexpr char kType[] = "zpIX";

struct Piece {
    // The first of the piece's rows.
    std::uint32_t firstRow = 0;
    // Where the IDAT chunk it starts with begins, from the file's first byte.
    std::uint32_t chunkOffset = 0;
};

// The largest number the chunk holds, as in every PNG chunk.
constexpr std::uint32_t kMostValue = 0x7FFFFFFF;

// The chunk's payload.
std::vector<std::uint8_t> Encode(const std::vector<Piece>& pieces);
// The pieces a payload lists, if it is laid out as the chunk is: a count of at
// least one, as many entries, values within kMostValue. Whether they are true of
// the file is for the reader to check.
std::optional<std::vector<Piece>> Decode(const std::uint8_t* payload, std::size_t size);

} // namespace Zandrel::PngPieceIndex
