// SPDX-License-Identifier: GPL-3.0-or-later
// Project files within the format's limits that were made to take memory or time.

#include "BenchProjects.h"
#include "Measuring.h"
#include "Scenarios.h"
#include "engine/files/TProjectFile.h"
#include "platform/io/ZipReader.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>

#include <cstdio>
#include <string>

namespace Zandrel::Bench {
namespace {

// Peak memory above the baseline against a bound, and the time, of opening and
// showing a project, in a process of its own: memory that preparing the file took
// and gave back would otherwise hide what opening takes.
void OpenWithinBound(const char* name, const QString& fileName, double boundMb)
{
    QProcess process;
    process.start(QCoreApplication::applicationFilePath(), {QStringLiteral("measure-open"), fileName});
    process.waitForFinished(-1);
    const QList<QByteArray> figures = process.readAllStandardOutput().trimmed().split(' ');
    const double peak = figures.value(0).toDouble();
    std::printf("%s peak_mb=%.1f bound_mb=%.1f ratio=%.4f open_and_show_ms=%s\n", name, peak, boundMb, peak / boundMb,
                figures.value(1).constData());
    std::fflush(stdout);
}

} // namespace

int MeasureOpen(const QString& fileName)
{
    const long baseline = StatusKilobytes("VmRSS:");
    const double ms = OpenAndShow(fileName);
    std::printf("%.1f %.0f\n", (StatusKilobytes("VmHWM:") - baseline) / 1024.0, ms);
    return 0;
}

// Files that are within the format's limits but were made to take memory or time:
// glyphs far apart or huge, many missing or sized fonts, a million glyphs, a long
// PNG text chunk. Each is opened and shown; the yardstick of the times is Qt's JSON
// parser reading the file's JSON into a document, which is all the reader once did
// before it checked a value.
void HostileScenarios(const QString& folder)
{
    const QJsonArray dejaVu{QJsonArray{kFamily, 14}};
    for (const int count : {8000, 1000000}) {
        QJsonArray glyphs;
        for (int i = 0; i < count; ++i)
            glyphs.append(Glyph(QStringLiteral("a"), 1000 + (i % 1000) * 1024, 1000 + (i / 1000) * 1024, 0, 0));
        const QString file = folder + QStringLiteral("/scattered.zandrel");
        HandMadeProject(file, dejaVu, glyphs);
        OpenWithinBound(("open_project_" + std::to_string(count) + "_glyphs_1024_px_apart").c_str(), file, 512);
    }
    {
        QJsonArray glyphs;
        for (int i = 0; i < 4; ++i)
            glyphs.append(Glyph(QString(64, QChar(0x2588)), 500, 500, 45, 0));
        const QString file = folder + QStringLiteral("/huge.zandrel");
        HandMadeProject(file, QJsonArray{QJsonArray{kFamily, 1400}}, glyphs);
        OpenWithinBound("open_project_4_glyphs_of_1400_points", file, 256);
    }
    {
        const QString file = folder + QStringLiteral("/text.zandrel");
        HandMadeProject(file, dejaVu, QJsonArray{Glyph(QStringLiteral("a"), 10, 10, 0, 0)}, 100 << 20);
        OpenWithinBound("open_project_canvas_with_100_mb_png_text", file, 256);
    }
    auto timed = [&folder](const char* name, const QJsonArray& fonts, const QJsonArray& glyphs) {
        const QString file = folder + QStringLiteral("/timed.zandrel");
        HandMadeProject(file, fonts, glyphs);
        const double open = OpenAndShow(file);
        const double parse = Milliseconds([&file] {
            QFile archive(file);
            archive.open(QIODevice::ReadOnly);
            Result<ZipReader> zip = ZipReader::Open(archive);
            QJsonDocument::fromJson(zip.Value().Read(QStringLiteral("project.json"), TProjectFile::kMaxJsonBytes).Value());
        });
        Report(name, open, parse);
    };
    {
        QJsonArray fonts;
        QJsonArray glyphs;
        for (int i = 0; i < 1000000; ++i)
            fonts.append(QJsonArray{QStringLiteral("Missing Family %1").arg(i), 14});
        glyphs.append(Glyph(QStringLiteral("a"), 10, 10, 0, 0));
        timed("open_project_1000000_missing_families_vs_json_parse", fonts, glyphs);
    }
    timed("open_project_100000_font_sizes_vs_json_parse", SizesFonts(), SizesGlyphs());
    {
        QJsonArray glyphs;
        for (int i = 0; i < 1000000; ++i)
            glyphs.append(Glyph(QString(QChar(u'a' + i % 26)), 10 + i % 1500, 10 + (i / 1500) % 1100, (i * 7) % 360, 0));
        timed("open_project_1000000_glyphs_vs_json_parse", dejaVu, glyphs);
    }
}

} // namespace Zandrel::Bench
