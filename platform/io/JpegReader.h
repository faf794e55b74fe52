// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Result.h"

#include <QImage>

#include <optional>

class QIODevice;

namespace Zandrel {

// Decodes a JPEG in colour or gray straight into a 32-bit opaque bitmap, without
// an intermediate copy. Nothing when the file's colour model (CMYK) needs the
// general reader; an error when the file cannot be decoded, its data runs out,
// or it is too large to open.
std::optional<Result<QImage>> ReadJpeg(QIODevice& device);

} // namespace Zandrel
