// SPDX-License-Identifier: GPL-3.0-or-later
// The memory and time of autosaving a big project: the snapshot taken on this
// thread and written on another, as the program does, three times in a row. One
// line per write:
//   SCENARIO write=N project_mb=P rss_before_mb=B peak_mb=H rss_after_mb=A
//            extra_peak_ratio=(H-B)/P kept_ratio=(A-B)/P write_ms=W write_cpu_ms=C
//            all_cpu_ms=U file_mb=F
// where project_mb is what the project took when it was made, C the time of the
// writing thread's core and U that of every core the process used meanwhile.
// "stages" times the parts of the million glyphs' write one after the other, each
// as the write does it:
//   autosave_stages_1000000_glyphs json_ms=J deflate_ms=D thumbnail_ms=T pngs_ms=P
// the JSON made and handed on, the same pieces deflated at zlib's default level,
// the kept thumbnail drawn, and the canvas's and the thumbnail's PNGs encoded. The argument chooses
// the project: "glyphs" (1,000,000 glyphs) or "pen" (4,000,000 pen samples).

#include "ProcessStatus.h"
#include "engine/core/ProjectLimits.h"
#include "engine/files/ProjectWriter.h"
#include "engine/files/TProjectFile.h"
#include "engine/files/TThumbnail.h"
#include "engine/project/TProject.h"
#include "platform/io/Bitmap.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QtConcurrent/QtConcurrentRun>

#include <cstdio>
#include <ctime>
#include <memory>
#include <vector>

#include <zlib.h>

namespace Zandrel {
namespace {

// From here on VmHWM is the peak since now.
void ResetPeak()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

double Milliseconds(clockid_t clock, const timespec& since)
{
    timespec now;
    clock_gettime(clock, &now);
    return double(now.tv_sec - since.tv_sec) * 1e3 + double(now.tv_nsec - since.tv_nsec) / 1e6;
}

// Glyphs in strokes of 100 over a 1600 × 1200 canvas, each with a text of its own as
// a file opened gives them, and a trace of the given points each.
std::unique_ptr<TProject> BigProject(int glyphs, int tracePoints)
{
    QImage canvas(1600, 1200, QImage::Format_RGB32);
    canvas.fill(Qt::white);
    auto project = std::make_unique<TProject>(canvas);
    const Font font(QStringLiteral("DejaVu Sans"), 14.0f);
    std::vector<Stroke> finished;
    for (int i = 0; i < glyphs; ++i) {
        if (i % 100 == 0)
            finished.emplace_back();
        TSymbol glyph(QString(QChar(u'a' + i % 26)), 10 + i % 1500, 10 + (i / 1500) % 1100, float(i % 3600) * 0.1f,
                      QBrush(QColor::fromRgb(0xff000000u | std::uint32_t(i * 2654435761u >> 8))), font);
        if (tracePoints > 0) {
            TPenTrace trace;
            for (int p = 0; p < tracePoints; ++p)
                trace.push_back(TPenTracePoint{(10 + i % 1500) * 16 + p, (10 + (i / 1500) % 1100) * 16, p * 8,
                                               std::int16_t(p * 37 % 10000), std::int16_t(p % 60), -30});
            glyph.KeepVariation(0.0f, QPoint());
            glyph.SetTrace(std::move(trace));
        }
        finished.back().push_back(std::move(glyph));
    }
    project->Restore({}, std::move(finished), TProject::Continuation{}, TView());
    return project;
}

int Measure(const char* name, int glyphs, int tracePoints)
{
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("autosave.zandrel"));
    const double start = Bench::StatusKilobytes("VmRSS:") / 1024.0;
    std::unique_ptr<TProject> project = BigProject(glyphs, tracePoints);
    const double projectMb = Bench::StatusKilobytes("VmRSS:") / 1024.0 - start;
    for (int write = 1; write <= 3; ++write) {
        const double before = Bench::StatusKilobytes("VmRSS:") / 1024.0;
        ResetPeak();
        timespec wall;
        clock_gettime(CLOCK_MONOTONIC, &wall);
        timespec all;
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &all);
        double cpuMs = 0;
        QFuture<Status> written = QtConcurrent::run([snapshot = TProjectFile::Take(*project), &file, &cpuMs]() mutable {
            timespec cpu;
            clock_gettime(CLOCK_THREAD_CPUTIME_ID, &cpu);
            Status done = TProjectFile::Write(snapshot, file, Links::NotFollowed);
            // Let go before the time is taken, on this thread, as when the program's task ends.
            snapshot = TProjectFile::Snapshot();
            cpuMs = Milliseconds(CLOCK_THREAD_CPUTIME_ID, cpu);
            return done;
        });
        written.waitForFinished();
        const double ms = Milliseconds(CLOCK_MONOTONIC, wall);
        const double allCpuMs = Milliseconds(CLOCK_PROCESS_CPUTIME_ID, all);
        const double peak = Bench::StatusKilobytes("VmHWM:") / 1024.0;
        const double after = Bench::StatusKilobytes("VmRSS:") / 1024.0;
        if (!written.result()) {
            std::printf("%s FAILED %s\n", name, qPrintable(written.result().ErrorMessage()));
            return 1;
        }
        std::printf("%s write=%d project_mb=%.1f rss_before_mb=%.1f peak_mb=%.1f rss_after_mb=%.1f "
                    "extra_peak_ratio=%.3f kept_ratio=%.3f write_ms=%.0f write_cpu_ms=%.0f all_cpu_ms=%.0f file_mb=%.1f\n",
                    name, write, projectMb, before, peak, after, (peak - before) / projectMb,
                    (after - before) / projectMb, ms, cpuMs, allCpuMs, double(QFile(file).size()) / (1 << 20));
        std::fflush(stdout);
    }
    return 0;
}

int MeasureStages(const char* name, int glyphs)
{
    std::unique_ptr<TProject> project = BigProject(glyphs, 0);
    const TProjectFile::Snapshot snapshot = TProjectFile::Take(*project);
    QElapsedTimer clock;
    clock.start();
    std::vector<QByteArray> pieces;
    WriteProjectJson(snapshot, [&pieces](QByteArrayView piece) { pieces.emplace_back(piece.toByteArray()); }, {});
    const qint64 jsonMs = clock.restart();
    // As the archive's entry deflates it: raw deflate, zlib's default level and memory.
    z_stream stream{};
    deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    QByteArray out(1 << 16, Qt::Uninitialized);
    for (std::size_t i = 0; i <= pieces.size(); ++i) {
        const bool last = i == pieces.size();
        stream.next_in = last ? nullptr : reinterpret_cast<Bytef*>(pieces[i].data());
        stream.avail_in = last ? 0 : uInt(pieces[i].size());
        do {
            stream.next_out = reinterpret_cast<Bytef*>(out.data());
            stream.avail_out = uInt(out.size());
            deflate(&stream, last ? Z_FINISH : Z_NO_FLUSH);
        } while (stream.avail_out == 0);
    }
    deflateEnd(&stream);
    const qint64 deflateMs = clock.restart();
    const QImage thumbnail =
        TThumbnail::Draw(snapshot.canvas, snapshot.pending, snapshot.finished, TThumbnail::kKeptSide);
    const qint64 thumbnailMs = clock.restart();
    for (const QImage* image : {&snapshot.canvas, &thumbnail}) {
        QBuffer png;
        png.open(QIODevice::WriteOnly);
        if (!WriteLosslessImage(*image, png, ImageFileFormat::Png))
            return 1;
    }
    const qint64 pngsMs = clock.elapsed();
    std::printf("%s json_ms=%lld deflate_ms=%lld thumbnail_ms=%lld pngs_ms=%lld\n", name, jsonMs, deflateMs,
                thumbnailMs, pngsMs);
    return 0;
}

} // namespace
} // namespace Zandrel

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    int qtArgc = 1;
    QGuiApplication application(qtArgc, argv);
    const QByteArray which = argc > 1 ? QByteArray(argv[1]) : QByteArray("glyphs");
    if (which == "stages")
        return Zandrel::MeasureStages("autosave_stages_1000000_glyphs", int(Zandrel::kMaxProjectGlyphs));
    if (which == "pen")
        return Zandrel::Measure("autosave_4000000_pen_samples", int(Zandrel::kMaxTracePoints / 100), 100);
    return Zandrel::Measure("autosave_1000000_glyphs", int(Zandrel::kMaxProjectGlyphs), 0);
}
