// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QtGlobal>

namespace Zandrel::Png {

// The sizes of a PNG file's parts, as the format lays them out.
inline constexpr char kSignature[] = "\x89PNG\r\n\x1a\n";
inline constexpr qint64 kSignatureSize = 8;
// A chunk's length and type before its data, and its CRC after.
inline constexpr qint64 kChunkHeaderSize = 8;
inline constexpr qint64 kChecksumSize = 4;
inline constexpr qint64 kImageHeaderSize = 13;

} // namespace Zandrel::Png
