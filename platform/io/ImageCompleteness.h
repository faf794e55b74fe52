// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QSize>

class QIODevice;

namespace Zandrel {

// Whether an image file holds the pixel data its header promises. Image readers
// fill what is missing with a blank colour and report success, so a cut-off file
// or a tiny file that claims a huge size would open as a blank canvas.
// Formats without such a check count as complete. The device is read from its
// start and left where it was.
bool HasAllItsPixelData(const QByteArray& format, QIODevice& file, QSize declared);

} // namespace Zandrel
