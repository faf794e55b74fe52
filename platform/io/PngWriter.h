// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Progress.h"
#include "platform/Result.h"

#include <QIODevice>
#include <QImage>

namespace Zandrel {

// Whether WritePng takes images of this format: the formats a canvas has.
bool WritesPngFast(const QImage& image);

// Writes the image as an 8-bit RGB or RGBA PNG, keeping its resolution and colour
// space. Rows are filtered and compressed in pieces on every core; the pieces form
// one zlib stream, so any PNG reader reads the file, and each can be inflated and
// unfiltered without the others, which a chunk of their starts tells our reader
// (PngPieceIndex). The bytes written depend only
// on the image, never on the number of cores. The progress is told after each
// piece of rows is written; told to stop, it writes no more and says it was cancelled.
Status WritePng(const QImage& image, QIODevice& device, const Progress& progress = {});

} // namespace Zandrel
