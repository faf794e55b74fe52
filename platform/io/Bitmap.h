// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Progress.h"
#include "platform/Result.h"

#include <QIODevice>
#include <QImage>
#include <QSize>
#include <QString>

#include <optional>

namespace Zandrel {

// A blank opaque white bitmap of width × height pixels, or why it could not be made.
Result<QImage> CreateBlankBitmap(int width, int height);

// The largest image that opens, whatever its bit depth: 100,000,000 pixels, no side over 32767.
constexpr qint64 kMaxBitmapPixels = 100'000'000;
constexpr int kMaxBitmapSide = 32767;

// Why an image of this size does not open, if it does not.
std::optional<QString> SizeRefusal(QSize size);

// Reads an image file in any format Qt's image plugins read, as a full-colour
// bitmap that can be drawn into (opaque, or with alpha where the image has it),
// turned the right way up as its orientation tag says. Files that are not images
// are refused as not applicable; files whose pixel data is missing or cut short,
// corrupt ones and those larger than the limit are refused with the reason,
// without decoding them whole.
Result<QImage> LoadBitmap(const QString& fileName);
// The same from a device open for reading; the reasons do not name a file. A PNG
// tells the progress as its bytes are read; told to stop, it says it was cancelled.
Result<QImage> ReadBitmap(QIODevice& device, const Progress& progress = {});

// Writes the bitmap as JPEG, whatever the file name's extension. The file is
// written beside its destination and renamed into place, so a failed save never
// leaves a truncated file nor destroys the one it was replacing.
Status SaveJpeg(const QImage& bitmap, const QString& fileName, const Progress& progress = {});

// The formats a picture is saved in: JPEG at quality 75, or lossless PNG, WebP or TIFF.
enum class ImageFileFormat { Jpeg, Png, WebP, Tiff };
// The format a file name's extension names (.png, .webp, .tif, .tiff, .jpg, .jpeg), if any.
std::optional<ImageFileFormat> WritableFormatOfFileName(const QString& fileName);
// That format; JPEG for any other extension.
ImageFileFormat FormatOfFileName(const QString& fileName);
// Writes the bitmap in the format, as SaveJpeg writes JPEG; the lossless formats keep
// its alpha. PNG tells the progress as its rows are written, the other formats once
// they are encoded; told to stop, either leaves the file there as it was.
Status SaveImage(const QImage& bitmap, const QString& fileName, ImageFileFormat format,
                 const Progress& progress = {});
// Encodes the bitmap losslessly (PNG, WebP or TIFF) into the device; a failed write
// is reported once encoding is over. Only PNG tells the progress.
Status WriteLosslessImage(const QImage& bitmap, QIODevice& device, ImageFileFormat format,
                          const Progress& progress = {});

// Makes CreateBlankBitmap fail above this many bytes, as it does when memory runs out.
// For tests of the out-of-memory path; a negative value removes the limit.
void SetBitmapAllocationLimitForTesting(qint64 bytes);

} // namespace Zandrel
