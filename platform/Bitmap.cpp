#include "platform/Bitmap.h"

#include <QCoreApplication>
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
