// SPDX-License-Identifier: GPL-3.0-or-later
// Opening and saving 10000 × 10000 pictures, against other programs and Qt, and the memory it takes.

#include "BenchProjects.h"
#include "Measuring.h"
#include "PhotoPicture.h"
#include "Scenarios.h"
#include "platform/io/Bitmap.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QProcess>
#include <QStandardPaths>

#include <cstdio>
#include <functional>
#include <memory>

namespace Zandrel::Bench {
namespace {

// The median time of a program's runs, or why it did not run.
Result<double> ExternalTool(const QString& program, const QStringList& arguments)
{
    // Looking the program up first turns a missing install into an error that says how to get it,
    // before any run is timed.
    if (QStandardPaths::findExecutable(program).isEmpty())
        return Error{QStringLiteral("%1 is not installed (./scripts/install-deps.sh bench installs it)").arg(program)};
    // Each of the three times covers the whole life of the process: start, work and exit.
    return MedianOfFallible(3, [&]() -> Status {
        QProcess process;
        process.start(program, arguments);
        // The -1 waits without a time limit, so a slow run is measured and not cut off. A program
        // that could not start also ends up here, as false.
        if (!process.waitForFinished(-1))
            return Error{QStringLiteral("%1 did not run: %2").arg(program, process.errorString())};
        // The exit code means something only after a normal exit, so a crash is tested for
        // separately.
        if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
            return Error{QStringLiteral("%1 failed: %2")
                             .arg(program, QString::fromLocal8Bit(process.readAllStandardError()).trimmed())};
        return {};
    });
}

// Opening the file as a canvas, its pixels dropped.
Status Loaded(const QString& fileName)
{
    // The picture is freed when this returns, so a timed run counts the decoding and the release
    // of the pixels.
    Result<QImage> loaded = LoadBitmap(fileName);
    return loaded ? Status() : loaded.GetError();
}

// Peak resident memory of the work above what was resident before it.
void MemoryScenario(const char* name, const std::function<void()>& work)
{
    // Writing 5 to clear_refs makes Linux set the process's peak, VmHWM, back to what is resident
    // now. Without that, the peak of earlier scenarios would still stand.
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
    // QFile buffers the write, and closing sends it to the kernel. This has to happen before the
    // baseline is read and the work starts.
    clear.close();
    const long baseline = StatusKilobytes("VmRSS:");
    work();
    // VmHWM is a high-water mark, so it includes memory that the work took and gave back before it
    // returned.
    const double peak = (StatusKilobytes("VmHWM:") - baseline) / 1024.0;
    // The yardstick is one copy of the picture at 4 bytes a pixel: a side of 10000 gives
    // 400,000,000 bytes, or 381.5 MB. A ratio of 2 means the work peaked at two such copies.
    const double image = double(kHugeSide) * kHugeSide * 4 / (1024.0 * 1024.0);
    std::printf("%s peak_mb=%.1f image_mb=%.1f ratio=%.4f\n", name, peak, image, peak / image);
    std::fflush(stdout);
}

} // namespace

// The sections run in a fixed order because they hand files on: the JPEG saved first is what the
// opening lines read, and it stays in the folder for MemoryScenarios.
void FileScenarios(const QString& folder)
{
    QImage picture = PhotoPicture(kHugeSide);
    const QString ppm = folder + QStringLiteral("/picture.ppm");
    const QString saved = folder + QStringLiteral("/picture.jpg");
    picture.save(ppm, "ppm");

    auto project = std::make_unique<TProject>(picture);
    // Drops this function's hold on the pixels, so that they do not outlive the project.
    picture = QImage();
    const Result<double> save = MedianOfFallible(3, [&] { return project->Save(saved); });
    // Frees the canvas before cjpeg runs, so the two do not compete for memory.
    project.reset();
    const Result<double> cjpeg = ExternalTool(
        QStringLiteral("cjpeg"), {"-quality", "75", "-outfile", folder + QStringLiteral("/cjpeg.jpg"), ppm});
    Report("save_10000x10000", save, cjpeg);

    const Result<double> open = MedianOfFallible(3, [&] { return Loaded(saved); });
    // Decodes the same JPEG, but writes to /dev/null so that no disk output is counted.
    const Result<double> djpeg = ExternalTool(QStringLiteral("djpeg"), {"-outfile", "/dev/null", saved});
    Report("open_10000x10000", open, djpeg);
    QFile::remove(ppm);

    const QString png = folder + QStringLiteral("/picture.png");
    {
        // The scope ends the writer, and with it the open file, before anything reads the PNG.
        // This write is not timed.
        QImageWriter writer(png, "png");
        writer.setCompression(1);
        writer.write(PhotoPicture(kHugeSide));
    }
    const Result<double> openPng = MedianOfFallible(3, [&] { return Loaded(png); });
    const Result<double> readPng = MedianOfFallible(3, [&]() -> Status {
        QImageReader reader(png);
        // Zero lifts Qt's limit on the memory of one image, which a picture of about 381 MB would
        // exceed.
        reader.setAllocationLimit(0);
        QImage image;
        if (!reader.read(&image))
            return Error{QStringLiteral("Qt could not read the PNG: ") + reader.errorString()};
        return {};
    });
    Report("open_10000x10000_png_vs_qimagereader", openPng, readPng);
    // The next section saves under the same name, so the file read above goes first.
    QFile::remove(png);

    // Save As PNG, written atomically and unbuffered, against Qt's writer into a plain file, both at the default compression.
    project = std::make_unique<TProject>(PhotoPicture(kHugeSide));
    const Result<double> exportPng = MedianOfFallible(3, [&] { return project->Save(png, ImageFileFormat::Png); });
    // Only a reference into the project, which therefore has to live until the last run of Qt's
    // writer; the reset comes after that.
    const QImage& canvas = project->GetBitmap();
    const Result<double> writePng = MedianOfFallible(3, [&]() -> Status {
        QImageWriter writer(folder + QStringLiteral("/writer.png"), "png");
        if (!writer.write(canvas))
            return Error{QStringLiteral("Qt could not write the PNG: ") + writer.errorString()};
        return {};
    });
    Report("save_10000x10000_png_vs_qimagewriter", exportPng, writePng);
    // The sizes compare only when both files were written; a missing file would count as 0 bytes
    // and spoil the ratio.
    if (exportPng && writePng) {
        const qint64 pngBytes = QFileInfo(png).size();
        const qint64 writerBytes = QFileInfo(folder + QStringLiteral("/writer.png")).size();
        std::printf("save_10000x10000_png_file_size_vs_qimagewriter bytes=%lld yardstick_bytes=%lld ratio=%.4f\n",
                    pngBytes, writerBytes, double(pngBytes) / double(writerBytes));
        std::fflush(stdout);
    } else {
        Fail("save_10000x10000_png_file_size_vs_qimagewriter", QStringLiteral("a PNG was not written"));
    }
    project.reset();
    QFile::remove(png);
    QFile::remove(folder + QStringLiteral("/writer.png"));

    const Result<double> blank = MedianOfFallible(3, []() -> Status {
        Result<QImage> created = CreateBlankBitmap(kHugeSide, kHugeSide);
        return created ? Status() : created.GetError();
    });
    // Filling an image reports no error, so the plain median is enough; the number converts to a
    // successful Result for Report.
    const double plain = Median(3, [] {
        QImage image(kHugeSide, kHugeSide, QImage::Format_RGB32);
        image.fill(Qt::white);
    });
    Report("new_canvas_10000x10000_vs_qimage_fill", blank, plain);
}

// Needs the picture.jpg that FileScenarios leaves in the same folder, so it has to run after it.
void MemoryScenarios(const QString& folder)
{
    const QString saved = folder + QStringLiteral("/picture.jpg");
    MemoryScenario("memory_open_10000x10000", [&] {
        Result<QImage> loaded = LoadBitmap(saved);
        if (!loaded)
            std::fprintf(stderr, "opening failed\n");
    });
    // Loading is part of the measured work, so the peak includes the canvas and not just what
    // saving adds to it.
    MemoryScenario("memory_save_10000x10000", [&] {
        TProject project(LoadBitmap(saved).TakeValue());
        if (!project.Save(folder + QStringLiteral("/again.jpg")))
            std::fprintf(stderr, "saving failed\n");
    });
}

} // namespace Zandrel::Bench
