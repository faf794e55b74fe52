// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/io/Bitmap.h"

#include "platform/graphics/Font.h"
#include "platform/io/AtomicFile.h"
#include "platform/io/BitmapMemory.h"
#include "platform/io/DeferredFailureDevice.h"
#include "platform/io/FileTargets.h"
#include "platform/io/ImageCompleteness.h"
#include "platform/io/JpegReader.h"
#include "platform/io/JpegWriter.h"
#include "platform/io/PngPieceReader.h"
#include "platform/io/PngReaderInput.h"
#include "platform/io/PngWriter.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>

#include <algorithm>
#include <cstring>
#include <optional>

namespace Zandrel {

namespace {

// The sentences the user reads, translatable under this file's name.
struct Messages {
    Q_DECLARE_TR_FUNCTIONS(Bitmap)
};

// A negative value means no limit. Only CreateBlankBitmap consults it; reading a file does not.
qint64 g_allocationLimit = -1;

QString SizeText(int width, int height)
{
    return Messages::tr("%1 × %2").arg(width).arg(height);
}

// Enough for the largest image at 8 bytes a pixel (16-bit channels with alpha), rounded up.
constexpr int kReadAllocationLimitMegabytes = int((kMaxBitmapPixels * 8 + (1 << 20) - 1) >> 20);

// Mirroring and flipping come before the quarter turn, because Qt defines its combined
// orientations in that order. A half turn is mirror and flip together, and a turn by 270 degrees
// sets all three flags: half a turn here, then 90 degrees clockwise.
QImage Oriented(QImage image, QImageIOHandler::Transformations orientation)
{
    image.mirror(orientation.testFlag(QImageIOHandler::TransformationMirror),
                 orientation.testFlag(QImageIOHandler::TransformationFlip));
    if (orientation.testFlag(QImageIOHandler::TransformationRotate90))
        image = image.transformed(QTransform().rotate(90));
    return image;
}

// The image in another format; where the pixel size changes, converted a strip
// at a time into a new bitmap.
QImage Converted(QImage image, QImage::Format format)
{
    const int bitsPerPixel = QImage::toPixelFormat(format).bitsPerPixel();
    // With equal pixel sizes the image's own buffer can be reused, so no second bitmap is needed
    // beside it.
    if (image.depth() == bitsPerPixel) {
        image.convertTo(format);
        return image;
    }
    QImage converted = AllocateBitmap(image.size(), format);
    if (converted.isNull())
        return converted;
    // The loop below copies only pixels, so the resolution has to be carried over separately.
    converted.setDotsPerMeterX(image.dotsPerMeterX());
    converted.setDotsPerMeterY(image.dotsPerMeterY());
    constexpr int kStrip = 64;
    // Bytes of real pixels in a row, without the padding a scan line may end with: 100 pixels at
    // 32 bits give 400.
    const qsizetype rowBytes = qsizetype(converted.width()) * bitsPerPixel / 8;
    for (int top = 0; top < image.height(); top += kStrip) {
        // The last strip takes what is left: 150 rows are converted as 64, 64 and 22.
        const int rows = std::min(kStrip, image.height() - top);
        // Converting strip by strip keeps the extra memory to some 64 rows beyond the source and
        // the result.
        const QImage strip = image.copy(0, top, image.width(), rows).convertToFormat(format);
        if (strip.isNull())
            return QImage();
        for (int y = 0; y < strip.height(); ++y)
            std::memcpy(converted.scanLine(top + y), strip.constScanLine(y), std::size_t(rowBytes));
    }
    return converted;
}

// Both formats take 32 bits a pixel. What counts is whether the image can hold alpha, not whether
// a pixel is transparent: a fully opaque ARGB image still gets the premultiplied format.
QImage::Format CanvasFormatFor(const QImage& image)
{
    return image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32;
}

} // namespace

void SetBitmapAllocationLimitForTesting(qint64 bytes)
{
    g_allocationLimit = bytes;
}

Result<QImage> CreateBlankBitmap(int width, int height)
{
    const Error outOfMemory{Messages::tr("There is not enough memory for a canvas of %1 pixels.")
                                .arg(SizeText(width, height))};
    if (width <= 0 || height <= 0)
        return Error{Messages::tr("A canvas of %1 pixels cannot be made.").arg(SizeText(width, height))};
    // Widened before multiplying: 50000 × 50000 × 4 is 10,000,000,000 bytes, which a 32-bit int
    // cannot hold.
    const qint64 bytes = qint64(width) * qint64(height) * 4;
    // A canvas of exactly the limit is still allowed; a limit of 0 refuses every canvas.
    if (g_allocationLimit >= 0 && bytes > g_allocationLimit)
        return outOfMemory;
    QImage bitmap = AllocateBitmap(QSize(width, height), QImage::Format_RGB32);
    if (bitmap.isNull())
        return outOfMemory;
    SetReferenceResolution(bitmap);
    bitmap.fill(Qt::white);
    return bitmap;
}

// The reason is a sentence fragment, made to follow the file name in LoadBitmap's message; no
// value means the size is accepted. An invalid QSize of -1 × -1 passes both tests, its product
// being 1, so ReadBitmap asks again once the image is decoded.
std::optional<QString> SizeRefusal(QSize size)
{
    if (size.width() > kMaxBitmapSide || size.height() > kMaxBitmapSide)
        return Messages::tr("it is %1 pixels, and no side of a canvas can be longer than %2.")
            .arg(SizeText(size.width(), size.height()))
            .arg(kMaxBitmapSide);
    if (qint64(size.width()) * size.height() > kMaxBitmapPixels)
        return Messages::tr("it is %1 pixels, more than the %2 million a canvas can have.")
            .arg(SizeText(size.width(), size.height()))
            .arg(kMaxBitmapPixels / 1'000'000);
    return std::nullopt;
}

// Puts the file name in front of whatever reason opening or decoding gave, and keeps the
// notApplicable flag so that the caller can still tell that kind of failure apart.
Result<QImage> LoadBitmap(const QString& fileName)
{
    auto named = [&fileName](const QString& reason, bool notApplicable) {
        return Error{Messages::tr("\"%1\" cannot be opened: %2").arg(fileName, reason), notApplicable};
    };
    Result<std::unique_ptr<QFile>> file = OpenForReading(fileName);
    if (!file)
        return named(file.ErrorMessage(), file.GetError().notApplicable);
    Result<QImage> image = ReadBitmap(*file.Value());
    if (!image)
        return named(image.ErrorMessage(), image.GetError().notApplicable);
    return image;
}

// A PNG is tried in pieces first, then as one stream through PngReaderInput; a JPEG goes to
// ReadJpeg, and the rest to Qt's reader. The size is checked from the header before any pixels are
// decoded, and all paths but the one in pieces meet again at the final checks and the conversion
// to a canvas format.
Result<QImage> ReadBitmap(QIODevice& file, const Progress& progress)
{
    std::optional<PngReaderInput> png;
    // Peeking leaves the signature unread, so whichever reader follows still starts at the first
    // byte.
    if (PngReaderInput::IsPng(file.peek(8))) {
        // Our own PNGs are decoded on every core; any other, or one whose pieces are
        // not what they claim, is read as one stream from its start.
        if (std::optional<Result<QImage>> pieces = ReadPngInPieces(file, progress))
            return std::move(*pieces);
        if (!file.isSequential())
            file.seek(0);
        png.emplace(file, progress);
    }
    // Data past a PNG's rows ends its file wherever the reader had got to, header or pixels.
    auto pastRows = [&png] { return png && png->RunsPastItsRows(); };
    const QString pastRowsReason = Messages::tr("its pixel data goes on past its last row.");
    // The check runs when a refusal is made, not when the lambda is, so an overrun found during
    // decoding replaces the reader's vaguer reason.
    auto refused = [&](const QString& reason) { return Error{pastRows() ? pastRowsReason : reason}; };
    // Marks the failure as notApplicable, except for a PNG that runs past its rows: that one was
    // recognised and is an ordinary error.
    auto notAnImage = [&](const QString& reason) {
        return pastRows() ? Error{pastRowsReason} : Error{reason, true};
    };
    // The reader keeps a pointer to its device, so png has to be declared before it and outlive
    // it.
    QImageReader reader(png ? static_cast<QIODevice*>(&*png) : &file);
    reader.setAllocationLimit(kReadAllocationLimitMegabytes);
    reader.setAutoTransform(true);
    if (!reader.canRead())
        return notAnImage(Messages::tr("it is not an image in a known format."));
    const QSize declared = reader.size();
    if (const std::optional<QString> refusal = SizeRefusal(declared))
        return refused(*refusal);
    const QByteArray format = reader.format();
    // Format and orientation are taken now, because the JPEG branch rewinds the file under this
    // reader and does not return to it.
    const QImageIOHandler::Transformations orientation = reader.transformation();
    if (!HasAllItsPixelData(format, file, declared))
        return refused(Messages::tr("its pixel data is missing or cut short."));

    QImage image;
    // A JPEG whose file cannot be rewound goes on with the reader already open, in the last
    // branch.
    if (format == "jpeg" && file.seek(0)) {
        // JPEG is decoded straight into the canvas format; CMYK files take the general road.
        if (std::optional<Result<QImage>> decoded = ReadJpeg(file)) {
            // An empty optional sends the file to the general reader; an error held inside it is
            // final.
            if (!*decoded)
                return refused(decoded->ErrorMessage());
            // The orientation is applied by hand here. The two branches that use a QImageReader
            // must not do so, since auto-transform already turns their images.
            image = Oriented(decoded->TakeValue(), orientation);
        } else if (file.seek(0)) {
            QImageReader general(&file, format);
            general.setAllocationLimit(kReadAllocationLimitMegabytes);
            general.setAutoTransform(true);
            if (!general.read(&image))
                return refused(general.errorString());
        }
    } else {
        // Qt's readers decode into an image of the right size and format that they are given.
        if (orientation == QImageIOHandler::TransformationNone && declared.isValid() &&
            reader.imageFormat() != QImage::Format_Invalid)
            image = AllocateBitmap(declared, reader.imageFormat());
        // Running past the rows is a failure even when the read succeeded. A stop requested
        // through the progress is reported as a cancellation, ahead of any other reason.
        if (!reader.read(&image) || pastRows())
            return png && png->Stopped() ? Cancelled() : refused(reader.errorString());
    }
    if (image.isNull())
        return refused(Messages::tr("it could not be decoded."));
    // The decoded size is what counts: the header may have given none.
    if (const std::optional<QString> refusal = SizeRefusal(image.size()))
        return refused(*refusal);
    const QImage::Format canvasFormat = CanvasFormatFor(image);
    if (image.format() != canvasFormat) {
        image = Converted(std::move(image), canvasFormat);
        if (image.isNull())
            return refused(Messages::tr("there is not enough memory."));
    }
    return image;
}

// Every format other than PNG and WebP is written as TIFF here, so JPEG has to be handled before
// the call, as SaveImage does. The progress reaches only the fast PNG writer.
Status WriteLosslessImage(const QImage& bitmap, QIODevice& file, ImageFileFormat format, const Progress& progress)
{
    if (format == ImageFileFormat::Png && WritesPngFast(bitmap))
        return WritePng(bitmap, file, progress);
    const char* name = format == ImageFileFormat::Png ? "png" : format == ImageFileFormat::WebP ? "webp" : "tiff";
    DeferredFailureDevice device(file);
    QImageWriter writer(&device, name);
    // WebP at quality 100 is its lossless mode; TIFF is compressed with LZW.
    if (format == ImageFileFormat::WebP)
        writer.setQuality(100);
    if (format == ImageFileFormat::Tiff)
        writer.setCompression(1);
    const bool written = writer.write(bitmap);
    // Asked before the writer's own result, so that the file's reason for a failed write wins over
    // the writer's.
    if (device.Failed())
        return Error{file.errorString()};
    if (!written)
        return Error{writer.errorString()};
    return {};
}

// The JPEG encoder is not given the progress: a request to stop takes effect once encoding is
// over, before WriteAtomically replaces the old file.
Status SaveJpeg(const QImage& bitmap, const QString& fileName, const Progress& progress)
{
    return WriteAtomically(fileName, [&bitmap](QIODevice& device) { return WriteJpeg(bitmap, device); },
                           Links::Followed, progress);
}

// Only the part after the last dot counts, in either case: "Photo.TIF" is TIFF, while
// "scan.png.bak" and a name without a suffix give no format.
std::optional<ImageFileFormat> WritableFormatOfFileName(const QString& fileName)
{
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    if (suffix == QLatin1String("png"))
        return ImageFileFormat::Png;
    if (suffix == QLatin1String("webp"))
        return ImageFileFormat::WebP;
    if (suffix == QLatin1String("tif") || suffix == QLatin1String("tiff"))
        return ImageFileFormat::Tiff;
    if (suffix == QLatin1String("jpg") || suffix == QLatin1String("jpeg"))
        return ImageFileFormat::Jpeg;
    return std::nullopt;
}

// Falls back to JPEG for an unknown suffix, so "scan.bmp" gives JPEG; WritableFormatOfFileName
// tells the two cases apart.
ImageFileFormat FormatOfFileName(const QString& fileName)
{
    return WritableFormatOfFileName(fileName).value_or(ImageFileFormat::Jpeg);
}

Status SaveImage(const QImage& bitmap, const QString& fileName, ImageFileFormat format, const Progress& progress)
{
    if (format == ImageFileFormat::Jpeg)
        return SaveJpeg(bitmap, fileName, progress);
    // The lambda may hold references because WriteAtomically runs the encoder before it returns.
    // The same progress serves the encoder and the last check before the file is replaced.
    return WriteAtomically(
        fileName,
        [&bitmap, format, &progress](QIODevice& device) { return WriteLosslessImage(bitmap, device, format, progress); },
        Links::Followed, progress);
}

} // namespace Zandrel
