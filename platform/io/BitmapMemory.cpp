// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/io/BitmapMemory.h"

#include <cstdlib>
#include <limits>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace Zandrel {

namespace {

// The size of a huge page on x86-64 and arm64 Linux; alignment to it lets the
// kernel map the whole buffer with huge pages.
constexpr std::size_t kHugePage = std::size_t(2) << 20;

// Below this, ordinary pages cost little and a huge page would mostly be waste.
constexpr std::size_t kSmallestHugeBitmap = 8 * kHugePage;

void Release(void* memory)
{
    std::free(memory);
}

} // namespace

QImage AllocateBitmap(QSize size, QImage::Format format)
{
    if (size.isEmpty())
        return QImage();
    const qint64 bitsPerPixel = QImage::toPixelFormat(format).bitsPerPixel();
    const qint64 bytesPerLine = (qint64(size.width()) * bitsPerPixel + 31) / 32 * 4;
    const qint64 bytes = bytesPerLine * size.height();
#if defined(__linux__)
    if (bytes >= qint64(kSmallestHugeBitmap) && bytesPerLine <= std::numeric_limits<int>::max()) {
        const std::size_t rounded = (std::size_t(bytes) + kHugePage - 1) / kHugePage * kHugePage;
        if (void* memory = std::aligned_alloc(kHugePage, rounded)) {
            // Advice only: where huge pages are off, the memory is used as it is.
            ::madvise(memory, rounded, MADV_HUGEPAGE);
            return QImage(static_cast<uchar*>(memory), size.width(), size.height(), qsizetype(bytesPerLine), format,
                          Release, memory);
        }
    }
#endif
    return QImage(size, format);
}

} // namespace Zandrel
