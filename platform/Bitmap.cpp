#include "platform/Bitmap.h"

#include "platform/Font.h"
#include "platform/JpegReader.h"
#include "platform/JpegWriter.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QSaveFile>

namespace Zandrel {

namespace {

qint64 g_allocationLimit = -1;

QString SizeText(int width, int height)
{
    return QStringLiteral("%1 × %2").arg(width).arg(height);
}

// Enough for the largest image at 8 bytes a pixel (16-bit channels with alpha).
constexpr int kReadAllocationLimitMegabytes = (qint64(kMaxBitmapSide) * kMaxBitmapSide * 8) >> 20;
bool IsMarker(unsigned char code)
{
    // 0x00 stuffs a data byte 0xFF, 0xD0..0xD7 are restart markers, 0xFF is fill.
    return code != 0x00 && code != 0xFF && (code < 0xD0 || code > 0xD7);
}

// A JPEG decoder fills a cut-off scan with gray and reports success; a whole
// file has its end-of-image marker after the start of its last scan. The file is
// read backwards, so a whole file is told by its last bytes.
bool JpegIsComplete(QFile& file)
{
    constexpr qint64 kChunk = 1 << 16;
    qint64 end = file.size();
    int following = -1;  // the byte after the current chunk
    while (end > 0) {
        const qint64 start = std::max<qint64>(0, end - kChunk);
        if (!file.seek(start))
            return false;
        const QByteArray chunk = file.read(end - start);
        if (chunk.size() != end - start)
            return false;
        for (qsizetype i = chunk.size() - 1; i >= 0; --i) {
            const int next = i + 1 < chunk.size() ? static_cast<unsigned char>(chunk[i + 1]) : following;
            if (static_cast<unsigned char>(chunk[i]) != 0xFF || next < 0 || !IsMarker(static_cast<unsigned char>(next)))
                continue;
            if (next == 0xD9)
                return true;
            if (next == 0xDA)
                return false;
        }
        following = static_cast<unsigned char>(chunk[0]);
        end = start;
    }
    return false;
}

// A bitmap file records its own size in its header; a reader pads a shorter file.
bool BmpIsComplete(QFile& file)
{
    if (!file.seek(2))
        return false;
    const QByteArray field = file.read(4);
    if (field.size() != 4)
        return false;
    const quint32 declared = quint32(quint8(field[0])) | quint32(quint8(field[1])) << 8 |
                             quint32(quint8(field[2])) << 16 | quint32(quint8(field[3])) << 24;
    return declared == 0 || declared <= quint64(file.size());
}

// A GIF file ends with its trailer byte.
bool GifIsComplete(QFile& file)
{
    return file.size() > 0 && file.seek(file.size() - 1) && file.read(1) == QByteArray(1, char(0x3B));
}

// Looks at the file and leaves it where the reader had left it.
bool IsComplete(const QByteArray& format, QFile& file)
{
    const qint64 readerPosition = file.pos();
    bool complete = true;
    if (format == "jpeg" || format == "jpg")
        complete = JpegIsComplete(file);
    else if (format == "bmp")
        complete = BmpIsComplete(file);
    else if (format == "gif")
        complete = GifIsComplete(file);
    return file.seek(readerPosition) && complete;
}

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
    const Error outOfMemory{QStringLiteral("There is not enough memory for a canvas of %1 pixels.")
                                .arg(SizeText(width, height))};
    if (width <= 0 || height <= 0)
        return Error{QStringLiteral("A canvas of %1 pixels cannot be made.").arg(SizeText(width, height))};
    const qint64 bytes = qint64(width) * qint64(height) * 4;
    if (g_allocationLimit >= 0 && bytes > g_allocationLimit)
        return outOfMemory;
    QImage bitmap(width, height, QImage::Format_RGB32);
    if (bitmap.isNull())
        return outOfMemory;
    SetReferenceResolution(bitmap);
    bitmap.fill(Qt::white);
    return bitmap;
}

Result<QImage> LoadBitmap(const QString& fileName)
{
    auto refused = [&fileName](const QString& reason) {
        return Error{QStringLiteral("\"%1\" cannot be opened: %2").arg(fileName, reason)};
    };
    const QFileInfo info(fileName);
    if (!info.isFile())
        return refused(QStringLiteral("it is not a file."));
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return refused(file.errorString());

    QImageReader reader(&file);
    reader.setAllocationLimit(kReadAllocationLimitMegabytes);
    if (!reader.canRead())
        return refused(QStringLiteral("it is not an image in a known format."));
    const QSize declared = reader.size();
    if (declared.width() > kMaxBitmapSide || declared.height() > kMaxBitmapSide)
        return refused(QStringLiteral("it is larger than %1 × %1 pixels.").arg(kMaxBitmapSide));
    const QByteArray format = reader.format();
    if (!IsComplete(format, file))
        return refused(QStringLiteral("the file is truncated."));

    QImage image;
    if (format == "jpeg" && file.seek(0)) {
        // JPEG is decoded straight into the canvas format; CMYK files take the general road.
        if (std::optional<Result<QImage>> decoded = ReadJpeg(file, kMaxBitmapSide)) {
            if (!*decoded)
                return refused(decoded->ErrorMessage());
            image = decoded->TakeValue();
        } else if (file.seek(0)) {
            QImageReader general(&file, format);
            general.setAllocationLimit(kReadAllocationLimitMegabytes);
            if (!general.read(&image))
                return refused(general.errorString());
        }
    } else if (!reader.read(&image)) {
        return refused(reader.errorString());
    }
    if (image.isNull())
        return refused(QStringLiteral("it could not be decoded."));
    if (image.width() > kMaxBitmapSide || image.height() > kMaxBitmapSide)
        return refused(QStringLiteral("it is larger than %1 × %1 pixels.").arg(kMaxBitmapSide));
    const QImage::Format canvasFormat = CanvasFormatFor(image);
    if (image.format() != canvasFormat) {
        image.convertTo(canvasFormat);
        if (image.isNull())
            return refused(QStringLiteral("there is not enough memory."));
    }
    return image;
}

Status SaveJpeg(const QImage& bitmap, const QString& fileName)
{
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        return Error{QStringLiteral("\"%1\" could not be written: %2").arg(fileName, file.errorString())};
    const Status encoded = WriteJpeg(bitmap, file);
    if (!encoded) {
        const QString reason = file.error() != QFileDevice::NoError ? file.errorString() : encoded.ErrorMessage();
        file.cancelWriting();
        return Error{QStringLiteral("\"%1\" could not be written: %2").arg(fileName, reason)};
    }
    if (!file.commit())
        return Error{QStringLiteral("\"%1\" could not be written: %2").arg(fileName, file.errorString())};
    return {};
}

} // namespace Zandrel
