// SPDX-License-Identifier: GPL-3.0-or-later
// Open Image of a 10000 × 10000 PNG that we wrote and of one that Pillow wrote,
// each against Qt's QImageReader reading the same file, and Save As PNG against
// Qt's writer with the three files' sizes. Run it under taskset on two cores and
// on eight to see how the reading scales. Lines as zandrel_bench prints them:
//   SCENARIO median_ms=X yardstick_ms=Y ratio=Z
//   SCENARIO bytes=X yardstick_bytes=Y ratio=Z
//   SCENARIO FAILED reason

#include "PhotoPicture.h"
#include "platform/io/Bitmap.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImageReader>
#include <QImageWriter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

using namespace Zandrel;

// The scenario names spell this size out, so they have to change along with it.
constexpr int kSide = 10000;
constexpr int kRuns = 3;
// Counts the lines printed as FAILED; main turns it into the exit code.
int failedLines = 0;

// The median time of the runs, or why the work failed.
Result<double> Median(const std::function<Status()>& work)
{
    std::vector<double> times;
    for (int i = 0; i < kRuns; ++i) {
        QElapsedTimer clock;
        clock.start();
        // The first failure ends the measurement, so the remaining runs are skipped and no median
        // is made from fewer times.
        if (Status done = work(); !done)
            return done.GetError();
        times.push_back(double(clock.nsecsElapsed()) / 1e6);
    }
    std::sort(times.begin(), times.end());
    // With three runs this is index 1, the middle time, so one unusually slow or fast run does not
    // move the result.
    return times[times.size() / 2];
}

void Report(const char* scenario, const Result<double>& median, const Result<double>& yardstick)
{
    // One failure on either side leaves no ratio to print. If both failed, the reason shown is
    // that of the work, without the yardstick prefix.
    if (!median || !yardstick) {
        std::printf("%s FAILED %s\n", scenario,
                    qPrintable(!median ? median.ErrorMessage() : QStringLiteral("yardstick: ") + yardstick.ErrorMessage()));
        ++failedLines;
    } else {
        std::printf("%s median_ms=%.3f yardstick_ms=%.3f ratio=%.4f\n", scenario, median.Value(), yardstick.Value(),
                    median.Value() / yardstick.Value());
    }
    std::fflush(stdout);
}

// Keeps only success or the error. The decoded picture is freed on return, within the timed run,
// just as in ReadByQt.
Status Opened(const QString& file)
{
    Result<QImage> loaded = LoadBitmap(file);
    return loaded ? Status() : loaded.GetError();
}

Status ReadByQt(const QString& file)
{
    QImageReader reader(file);
    // Zero lifts Qt's limit on the memory of one image; this picture needs 10000 × 10000 × 4
    // bytes, about 381 MB.
    reader.setAllocationLimit(0);
    QImage image;
    if (!reader.read(&image))
        return Error{QStringLiteral("Qt could not read the PNG: ") + reader.errorString()};
    return {};
}

// Pillow's PNG at its default level, from a PPM of the picture; Debian's Python first.
Status WrittenByPillow(const QImage& picture, const QString& folder, const QString& png)
{
    // Given a list of folders, findExecutable looks only there, so a different python3 that comes
    // earlier in PATH is not picked. PATH is searched only if this finds nothing.
    QString python = QStandardPaths::findExecutable(QStringLiteral("python3"), {QStringLiteral("/usr/bin")});
    if (python.isEmpty())
        python = QStandardPaths::findExecutable(QStringLiteral("python3"));
    const QString ppm = folder + QStringLiteral("/picture.ppm");
    if (python.isEmpty() || !picture.save(ppm, "ppm"))
        return Error{QStringLiteral("Python is not installed")};
    QProcess process;
    // After -c, the first argument is the PPM to read and the second the PNG to write. Pillow's
    // pixel limit is turned off because 100 million pixels is above its default.
    process.start(python, {QStringLiteral("-c"),
                           QStringLiteral("import sys\nfrom PIL import Image\nImage.MAX_IMAGE_PIXELS = None\n"
                                          "Image.open(sys.argv[1]).save(sys.argv[2])\n"),
                           ppm, png});
    // The outcome is kept in a variable so that the PPM, which is no longer needed, is removed
    // whether or not Python succeeded.
    const bool finished = process.waitForFinished(-1);
    QFile::remove(ppm);
    if (!finished || process.exitCode() != 0)
        return Error{QStringLiteral("Pillow did not write the PNG (python3-pil): ") +
                     QString::fromLocal8Bit(process.readAllStandardError()).trimmed()};
    return {};
}

} // namespace

int main(int argc, char** argv)
{
    // Has to come before the application object, which picks its platform plugin when it is
    // constructed. With offscreen, no display is needed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    std::printf("cores=%d\n", QThread::idealThreadCount());
    // Deletes itself and the PNGs in it when main returns.
    QTemporaryDir folder;
    const QImage picture = Bench::PhotoPicture(kSide);
    const QString own = folder.filePath(QStringLiteral("own.png"));
    const QString byQt = folder.filePath(QStringLiteral("qt.png"));
    const QString byPillow = folder.filePath(QStringLiteral("pillow.png"));

    // Each run writes the same file again; the last one stays for the size line and the opening
    // lines below.
    const Result<double> save = Median([&] { return SaveImage(picture, own, ImageFileFormat::Png); });
    const Result<double> qtSave = Median([&]() -> Status {
        QImageWriter writer(byQt, "png");
        if (!writer.write(picture))
            return Error{QStringLiteral("Qt could not write the PNG: ") + writer.errorString()};
        return {};
    });
    Report("save_10000x10000_png_vs_qimagewriter", save, qtSave);
    // A failed save was already counted by Report, so the size line is simply left out.
    if (save && qtSave) {
        const qint64 bytes = QFileInfo(own).size();
        const qint64 qtBytes = QFileInfo(byQt).size();
        std::printf("save_10000x10000_png_file_size_vs_qimagewriter bytes=%lld yardstick_bytes=%lld ratio=%.4f\n", bytes,
                    qtBytes, double(bytes) / double(qtBytes));
    }

    // Both medians are complete before Report prints, but C++ does not fix which of the two is
    // measured first.
    Report("open_10000x10000_own_png_vs_qimagereader", Median([&] { return Opened(own); }),
           Median([&] { return ReadByQt(own); }));
    // Pillow writes its file once and untimed; only reading it is measured. If it fails, the line
    // is still printed, as FAILED, and counted.
    if (const Status pillow = WrittenByPillow(picture, folder.path(), byPillow); !pillow) {
        std::printf("open_10000x10000_pillow_png_vs_qimagereader FAILED %s\n", qPrintable(pillow.ErrorMessage()));
        ++failedLines;
    } else {
        std::printf("pillow_png bytes=%lld\n", QFileInfo(byPillow).size());
        Report("open_10000x10000_pillow_png_vs_qimagereader", Median([&] { return Opened(byPillow); }),
               Median([&] { return ReadByQt(byPillow); }));
    }
    return failedLines > 0 ? 1 : 0;
}
