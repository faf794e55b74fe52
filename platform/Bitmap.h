#pragma once

#include "platform/Result.h"

#include <QImage>
#include <QString>

namespace Zandrel {

// A blank opaque white bitmap of width × height pixels, or why it could not be made.
Result<QImage> CreateBlankBitmap(int width, int height);

// The largest image side that opens: a canvas of 10000 × 10000 pixels at most.
constexpr int kMaxBitmapSide = 10000;

// Reads an image file in any format Qt's image plugins read, as a full-colour
// bitmap that can be drawn into (opaque, or with alpha where the image has it).
// Files that are not images, truncated or corrupt, or larger than the limit
// are refused without decoding them whole.
Result<QImage> LoadBitmap(const QString& fileName);

// Writes the bitmap as JPEG, whatever the file name's extension. The file is
// written beside its destination and renamed into place, so a failed save never
// leaves a truncated file nor destroys the one it was replacing.
Status SaveJpeg(const QImage& bitmap, const QString& fileName);

// Makes CreateBlankBitmap fail above this many bytes, as it does when memory runs out.
// For tests of the out-of-memory path; a negative value removes the limit.
void SetBitmapAllocationLimitForTesting(qint64 bytes);

} // namespace Zandrel
