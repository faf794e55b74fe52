// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Progress.h"
#include "platform/Result.h"

#include <QIODevice>
#include <QImage>

#include <optional>

namespace Zandrel {

// Reads a PNG that our writer wrote in independent pieces (PngPieceIndex) into a
// canvas bitmap, RGB32 or, with alpha, ARGB32 premultiplied, with the pixels,
// colour space and resolution that Qt's reader gives it; the pieces are inflated
// and unfiltered on every core. None for any other PNG, where the index or the
// pieces are not what the index says, or where there is no memory for the bitmap:
// the caller then reads the file as one stream, which decodes it or says why not.
// The device, which can seek, is read from its first byte and left anywhere. The
// progress is told as pieces are decoded; told to stop, this says it was cancelled.
std::optional<Result<QImage>> ReadPngInPieces(QIODevice& file, const Progress& progress = {});

} // namespace Zandrel
