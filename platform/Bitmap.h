#pragma once

#include "platform/Result.h"

#include <QImage>
#include <QString>

namespace Zandrel {

// A blank opaque white bitmap of width × height pixels, or why it could not be made.
Result<QImage> CreateBlankBitmap(int width, int height);

// Writes the bitmap as JPEG, whatever the file name's extension. The file is
// written beside its destination and renamed into place, so a failed save never
// leaves a truncated file nor destroys the one it was replacing.
Status SaveJpeg(const QImage& bitmap, const QString& fileName);

// Makes CreateBlankBitmap fail above this many bytes, as it does when memory runs out.
// For tests of the out-of-memory path; a negative value removes the limit.
void SetBitmapAllocationLimitForTesting(qint64 bytes);

} // namespace Zandrel
