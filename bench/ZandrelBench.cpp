// SPDX-License-Identifier: GPL-3.0-or-later
// Speed and memory of the drawing engine and of image files, each measured
// against a yardstick in the same run. One line per scenario:
//   SCENARIO median_ms=X yardstick_ms=Y ratio=Z     (ratio = median / yardstick)
//   SCENARIO peak_mb=X image_mb=Y ratio=Z           (memory above the baseline)
//   SCENARIO FAILED reason                          (the work or its yardstick did not run)
// A run with a failed line exits with status 1.

#include "BenchProjects.h"
#include "Measuring.h"
#include "Scenarios.h"

#include <QApplication>
#include <QFontDatabase>
#include <QTemporaryDir>

#include <cstdio>

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    int qtArgc = 1;
    QApplication application(qtArgc, argv);
    const QString only = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    if (only == QLatin1String("measure-open") && argc > 2)
        return Zandrel::Bench::MeasureOpen(QString::fromLocal8Bit(argv[2]));
    auto wanted = [&only](const char* group) { return only.isEmpty() || only == QLatin1String(group); };
    if (!QFontDatabase::hasFamily(Zandrel::Bench::kFamily)) {
        std::printf("fonts FAILED %s is not installed (Debian: fonts-dejavu-core)\n", qPrintable(Zandrel::Bench::kFamily));
        return 1;
    }
    QTemporaryDir folder;

    if (wanted("drawing"))
        Zandrel::Bench::DrawingScenarios();
    if (wanted("text"))
        Zandrel::Bench::LongTextScenarios();
    if (wanted("projects"))
        Zandrel::Bench::ProjectScenarios(folder.path());
    if (wanted("hostile"))
        Zandrel::Bench::HostileScenarios(folder.path());
    if (only == QLatin1String("cores"))
        Zandrel::Bench::CoresScenarios(folder.path());
    if (wanted("files")) {
        Zandrel::Bench::FileScenarios(folder.path());
        Zandrel::Bench::MemoryScenarios(folder.path());
    }
    // Last: its 10000 × 10000 canvas and halved copies leave the kernel fewer huge
    // pages at hand, which would slow the file lines that follow (JPEG opening 1.7 × instead of 1.0 ×).
    if (wanted("zoom")) {
        Zandrel::Bench::ZoomOutScenarios();
        Zandrel::Bench::ZoomScenarios();
    }
    return Zandrel::Bench::FailedLines() > 0 ? 1 : 0;
}
