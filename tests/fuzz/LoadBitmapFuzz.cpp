// SPDX-License-Identifier: GPL-3.0-or-later
// Feeds image files to the image loader, which must refuse or open each one without
// a crash, a sanitizer report or a canvas beyond its limits.

#include "FuzzSupport.h"
#include "platform/io/Bitmap.h"

#include <QCoreApplication>
#include <QImage>

#include <cstdint>
#include <cstdlib>

using namespace Zandrel::Fuzzing;

namespace {

QString g_inputPath;

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    static QCoreApplication* application = new QCoreApplication(*argc, *argv);
    (void)application;
    // The image plugins warn about every broken file; here that is most of them.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    g_inputPath = WorkFile(QStringLiteral("input"));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (!WriteFile(g_inputPath, Bytes(data, size)))
        std::abort();
    Zandrel::Result<QImage> loaded = Zandrel::LoadBitmap(g_inputPath);
    if (loaded) {
        const QImage& image = loaded.Value();
        const bool withinLimits = !image.isNull() && image.width() <= Zandrel::kMaxBitmapSide &&
                                  image.height() <= Zandrel::kMaxBitmapSide &&
                                  qint64(image.width()) * image.height() <= Zandrel::kMaxBitmapPixels;
        if (!withinLimits)
            std::abort();
    } else if (loaded.ErrorMessage().isEmpty()) {
        std::abort();
    }
    return 0;
}
