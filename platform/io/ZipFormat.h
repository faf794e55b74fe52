#pragma once

#include <cstdint>

// The parts of the ZIP format that both the reader and the writer name.
namespace Zandrel::ZipFormat {

constexpr std::uint32_t kLocalHeaderSignature = 0x04034b50;
constexpr std::uint32_t kCentralHeaderSignature = 0x02014b50;
constexpr std::uint32_t kEndSignature = 0x06054b50;
// Compression methods: an entry as it is, or deflated.
constexpr std::uint16_t kStored = 0;
constexpr std::uint16_t kDeflated = 8;

} // namespace Zandrel::ZipFormat
