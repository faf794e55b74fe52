// Feeds mutated image files to the image loader, which must refuse or open each
// one without a crash, a sanitizer report or a canvas beyond its limits. The entry
// point has libFuzzer's signature; without libFuzzer, main() below mutates a seed
// corpus itself for a bounded time, so that the sanitizer test run can include it.

#include "FuzzSupport.h"
#include "platform/io/Bitmap.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

using namespace Zandrel::Fuzzing;

namespace {

QString g_inputPath;

QByteArray Encode(const QImage& image, const char* format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter(&buffer, format).write(image);
    return bytes;
}

// Small pictures in every format the loader treats on its own, and a few others.
QList<QByteArray> MakeSeeds()
{
    QImage picture(24, 16, QImage::Format_ARGB32);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.fillRect(2, 2, 12, 8, Qt::red);
    painter.fillRect(10, 6, 12, 8, QColor(0, 0, 255, 128));
    painter.end();
    QList<QByteArray> seeds;
    for (const char* format : {"png", "jpeg", "bmp", "tiff", "webp", "xbm", "ppm", "pgm", "ico"})
        seeds << Encode(picture, format);
    seeds << Encode(picture.convertToFormat(QImage::Format_Indexed8), "bmp");
    seeds << Encode(picture.convertToFormat(QImage::Format_Grayscale16), "png");
    // A PNG with text chunks: a long Latin-1 one, compressed, and one that is not Latin-1.
    QByteArray withText;
    QBuffer textBuffer(&withText);
    textBuffer.open(QIODevice::WriteOnly);
    QImageWriter textWriter(&textBuffer, "png");
    textWriter.setText(QStringLiteral("Comment"), QString(3000, QLatin1Char('z')));
    textWriter.setText(QStringLiteral("Title"), QString::fromUtf8("ünïcödé 字"));
    textWriter.write(picture);
    seeds << withText;
    seeds << QByteArray::fromHex("47494638396101000100800000ffffff00000021f90400000000002c00000000010001000002024401003b");
    // A JPEG with an orientation tag.
    QByteArray oriented = Encode(picture, "jpeg");
    oriented.insert(2, QByteArray::fromHex("ffe10024457869660000" "49492a00080000000100120103000100000006000000000000000000"));
    seeds << oriented;
    return seeds;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (!WriteFile(g_inputPath, QByteArray(reinterpret_cast<const char*>(data), qsizetype(size))))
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

// Usage: zandrel_fuzz_loader [seconds] [corpus folder]. The seeds are written to
// the corpus folder (made when missing), and each input in it is replayed before
// mutation starts; the input being tried is always in the file named at the start.
int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    // The image plugins warn about every broken file; here that is all of them.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    const int seconds = argc > 1 ? std::atoi(argv[1]) : 60;
    QTemporaryDir work;
    const QString corpus = argc > 2 ? QString::fromLocal8Bit(argv[2]) : work.filePath(QStringLiteral("corpus"));
    g_inputPath = work.filePath(QStringLiteral("input"));
    std::printf("input being tried: %s\n", qPrintable(g_inputPath));

    QList<QByteArray> seeds = MakeSeeds();
    QDir().mkpath(corpus);
    for (int i = 0; i < seeds.size(); ++i)
        WriteFile(QDir(corpus).filePath(QStringLiteral("seed-%1").arg(i)), seeds[i]);
    seeds.clear();
    for (const QString& name : QDir(corpus).entryList(QDir::Files)) {
        QFile file(QDir(corpus).filePath(name));
        if (file.open(QIODevice::ReadOnly))
            seeds << file.readAll();
    }
    auto run = [](const QByteArray& bytes) {
        LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.constData()), std::size_t(bytes.size()));
    };
    for (const QByteArray& seed : seeds)
        run(seed);

    std::mt19937 random(20261213);
    const long inputs = ForSeconds(seconds, [&] {
        run(Mutate(seeds[qsizetype(random() % std::uint32_t(seeds.size()))], seeds, random));
    });
    std::printf("%ld mutated inputs from %lld seeds in %d s, no failure\n", inputs, qint64(seeds.size()), seconds);
    return 0;
}
