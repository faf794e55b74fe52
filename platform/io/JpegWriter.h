// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Result.h"

class QImage;
class QIODevice;

namespace Zandrel {

// Encodes the bitmap as a baseline JPEG at quality 75 straight from its pixels,
// without an intermediate copy. Pixels with alpha are written as if over black.
Status WriteJpeg(const QImage& bitmap, QIODevice& device);

} // namespace Zandrel
