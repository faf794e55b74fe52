#include "platform/Bitmap.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QSaveFile>

namespace Zandrel {

namespace {

qint64 g_allocationLimit = -1;

constexpr int kDotsPerMeterAt96Dpi = 3780;

QString SizeText(int width, int height)
{
    return QStringLiteral("%1 × %2").arg(width).arg(height);
}

// Enough for the largest image at 8 bytes a pixel (16-bit channels with alpha).
constexpr int kReadAllocationLimitMegabytes = (qint64(kMaxBitmapSide) * kMaxBitmapSide * 8) >> 20;
// A compressed file is never larger than its pixels; this is far above any real one.
constexpr qint64 kMaxFileBytes = qint64(kMaxBitmapSide) * kMaxBitmapSide * 8;

bool IsMarker(unsigned char code)
{
    // 0x00 stuffs a data byte 0xFF, 0xD0..0xD7 are restart markers, 0xFF is fill.
    return code != 0x00 && code != 0xFF && (code < 0xD0 || code > 0xD7);
}

// A JPEG decoder fills a cut-off scan with gray and reports success; a whole
// file has its end-of-image marker after the start of its last scan.
bool JpegIsComplete(const QByteArray& bytes)
{
    for (qsizetype i = bytes.size() - 2; i >= 0; --i) {
        if (static_cast<unsigned char>(bytes[i]) != 0xFF || !IsMarker(static_cast<unsigned char>(bytes[i + 1])))
            continue;
        const auto code = static_cast<unsigned char>(bytes[i + 1]);
        if (code == 0xD9)
            return true;
        if (code == 0xDA)
            return false;
    }
    return false;
}

// A bitmap file records its own size in its header; a reader pads a shorter file.
bool BmpIsComplete(const QByteArray& bytes)
{
    if (bytes.size() < 6)
        return false;
    const quint32 declared = quint32(quint8(bytes[2])) | quint32(quint8(bytes[3])) << 8 |
                             quint32(quint8(bytes[4])) << 16 | quint32(quint8(bytes[5])) << 24;
    return declared == 0 || declared <= quint64(bytes.size());
}

// A GIF file ends with its trailer byte.
bool GifIsComplete(const QByteArray& bytes)
{
    return bytes.endsWith(char(0x3B));
}

bool IsComplete(const QByteArray& format, const QByteArray& bytes)
{
    if (format == "jpeg" || format == "jpg")
        return JpegIsComplete(bytes);
    if (format == "bmp")
        return BmpIsComplete(bytes);
    if (format == "gif")
        return GifIsComplete(bytes);
    return true;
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
    bitmap.setDotsPerMeterX(kDotsPerMeterAt96Dpi);
    bitmap.setDotsPerMeterY(kDotsPerMeterAt96Dpi);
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
    if (info.size() > kMaxFileBytes)
        return refused(QStringLiteral("the file is too large."));
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return refused(file.errorString());
    QByteArray bytes = file.readAll();
    if (bytes.size() != info.size())
        return refused(file.errorString());

    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAllocationLimit(kReadAllocationLimitMegabytes);
    if (!reader.canRead())
        return refused(QStringLiteral("it is not an image in a known format."));
    const QSize declared = reader.size();
    if (declared.width() > kMaxBitmapSide || declared.height() > kMaxBitmapSide)
        return refused(QStringLiteral("it is larger than %1 × %1 pixels.").arg(kMaxBitmapSide));
    if (!IsComplete(reader.format(), bytes))
        return refused(QStringLiteral("the file is truncated."));

    QImage image;
    if (!reader.read(&image) || image.isNull())
        return refused(reader.errorString());
    if (image.width() > kMaxBitmapSide || image.height() > kMaxBitmapSide)
        return refused(QStringLiteral("it is larger than %1 × %1 pixels.").arg(kMaxBitmapSide));
    bytes.clear();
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
    QImageWriter writer(&file, "jpeg");
    if (!writer.write(bitmap)) {
        file.cancelWriting();
        return Error{QStringLiteral("\"%1\" could not be written: %2").arg(fileName, writer.errorString())};
    }
    if (!file.commit())
        return Error{QStringLiteral("\"%1\" could not be written: %2").arg(fileName, file.errorString())};
    return {};
}

} // namespace Zandrel
