// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QSize>

namespace Zandrel {

// An uninitialised bitmap of the size and format in memory that the kernel may
// back with huge pages, where the platform offers them: a canvas-sized bitmap is
// then ready in a fraction of the time that faulting it in 4 KB pages takes.
// Elsewhere, or if that memory cannot be had, an ordinary QImage. A null image
// when there is not enough memory.
QImage AllocateBitmap(QSize size, QImage::Format format);

} // namespace Zandrel
