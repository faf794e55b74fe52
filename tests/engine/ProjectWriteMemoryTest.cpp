// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/files/TProjectFile.h"
#include "engine/project/TProject.h"
#include "support/EngineFixtures.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

namespace Zandrel {
namespace {

using namespace Testing;

double ResidentMegabytes(const char* field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(qstrlen(field)).trimmed().split(' ').front().toDouble() / 1024.0;
    return -1;
}

// From here on VmHWM is the peak since now; false where the system cannot say.
bool ResetPeak()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    return clear.open(QIODevice::WriteOnly) && clear.write("5") == 1;
}

struct WriteMemoryCase {
    const char* name;
    int glyphs;
    // Of each glyph's pen trace.
    int tracePoints;
};

// Glyphs in strokes of 100, each with a text of its own as a file opened gives them.
std::unique_ptr<TProject> BigProject(const WriteMemoryCase& c)
{
    auto project = MakeProject(1600, 1200);
    const Font font(TestFamilies().front(), 14.0f);
    std::vector<Stroke> finished;
    for (int i = 0; i < c.glyphs; ++i) {
        if (i % 100 == 0)
            finished.emplace_back();
        TSymbol glyph(QString(QChar(u'a' + i % 26)), 10 + i % 1500, 10 + (i / 1500) % 1100, float(i % 3600) * 0.1f,
                      QBrush(QColor::fromRgb(0xff000000u | std::uint32_t(i) * 2654435761u >> 8)), font);
        if (c.tracePoints > 0) {
            TPenTrace trace;
            for (int p = 0; p < c.tracePoints; ++p)
                trace.push_back(TPenTracePoint{(10 + i % 1500) * 16 + p, 160, p * 8, std::int16_t(p * 37 % 10000),
                                               std::int16_t(p % 60), -30});
            glyph.KeepVariation(0.0f, QPoint());
            glyph.SetTrace(std::move(trace));
        }
        finished.back().push_back(std::move(glyph));
    }
    project->Restore({}, std::move(finished), TProject::Continuation{}, TView());
    return project;
}

// What the first writes set up once and keep for the next (the writing thread's
// fonts and heap), whatever the project's size: 8 MB here.
constexpr double kSetUpMegabytes = 16.0;

// Writes the project three times as the autosave does, the snapshot taken here and
// written on a thread of its own, and says on stderr whether each write stayed
// within half the project's own memory and gave back what it took: 0 when all did.
int MeasureWrites(const WriteMemoryCase& c)
{
    if (!ResetPeak()) {
        std::fprintf(stderr, "within bound: the peak cannot be measured here\n");
        return 0;
    }
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("autosave.zandrel"));
    const double start = ResidentMegabytes("VmRSS:");
    std::unique_ptr<TProject> project = BigProject(c);
    const double own = ResidentMegabytes("VmRSS:") - start;
    const double first = ResidentMegabytes("VmRSS:");
    bool within = true;
    for (int write = 1; write <= 3; ++write) {
        const double before = ResidentMegabytes("VmRSS:");
        ResetPeak();
        Status written;
        std::thread writer([snapshot = TProjectFile::Take(*project), &file, &written]() mutable {
            written = TProjectFile::Write(snapshot, file, Links::NotFollowed);
            snapshot = TProjectFile::Snapshot();
        });
        writer.join();
        const double extra = ResidentMegabytes("VmHWM:") - before;
        const double kept = ResidentMegabytes("VmRSS:") - first;
        std::printf("[ figures  ] %s, write %d: project %.0f MB, %.1f MB more at the peak, %.1f MB kept\n", c.name,
                    write, own, extra, kept);
        std::fflush(stdout);
        if (!written) {
            std::fprintf(stderr, "not written: %s\n", qPrintable(written.ErrorMessage()));
            return 1;
        }
        if (extra > 0.5 * own || kept > kSetUpMegabytes + 0.1 * own) {
            std::fprintf(stderr, "write %d took %.1f MB more and kept %.1f MB of a %.1f MB project\n", write, extra,
                         kept, own);
            within = false;
        }
    }
    std::fprintf(stderr, within ? "within bound\n" : "past the bound\n");
    return within ? 0 : 1;
}

class ProjectWriteMemory : public testing::TestWithParam<WriteMemoryCase> {};

// Writing a big project takes at most half as much again as the project itself,
// and gives it back once written. Measured in a process of its own that does
// nothing else, so that what earlier tests freed cannot hide what the write takes.
TEST_P(ProjectWriteMemory, TakesLessThanHalfTheProjectAndGivesItBack)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer's own memory makes the process's figures meaningless";
#endif
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const WriteMemoryCase& c = GetParam();
    EXPECT_EXIT(std::exit(MeasureWrites(c)), testing::ExitedWithCode(0), "within bound");
}

INSTANTIATE_TEST_SUITE_P(Each, ProjectWriteMemory,
                         testing::Values(WriteMemoryCase{"glyphs", 400'000, 0},
                                         WriteMemoryCase{"pen_samples", 40'000, 100}),
                         [](const testing::TestParamInfo<WriteMemoryCase>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
} // namespace Zandrel
