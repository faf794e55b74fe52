// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/files/TProjectFile.h"
#include "engine/files/TVectorExport.h"
#include "engine/project/TProject.h"
#include "platform/io/Bitmap.h"
#include "support/EngineFixtures.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <memory>
#include <vector>

namespace Zandrel {
namespace {

using namespace Testing;

// A canvas of several bands of PNG rows under a few thousand glyphs in many strokes.
std::unique_ptr<TProject> LargeEnough()
{
    auto project = std::make_unique<TProject>(Noise({1600, 1200}));
    // The glyphs lie on a grid of 100 columns and 60 rows, from (10, 10) to (1495, 777), inside
    // the canvas. Each row is finished as a stroke of its own, which leaves nothing pending.
    for (int i = 0; i < 6000; ++i) {
        project->AddToArray(10 + (i % 100) * 15, 10 + ((i / 100) % 90) * 13);
        if (i % 100 == 99)
            project->FinishArray();
    }
    return project;
}

QByteArray Contents(const QString& fileName)
{
    // A file that cannot be opened gives the same empty bytes as an empty one.
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Every report, and an answer: go on until the report numbered |stopAt| (from 0), stop there.
struct Listener {
    std::vector<double> told;
    // No report has the index -1, so by default the work is never told to stop.
    int stopAt = -1;
    Progress progress()
    {
        // The callback holds a pointer to this listener, which must stay in place until the work
        // has returned.
        return [this](double done) {
            told.push_back(done);
            // The report is stored first, so its index is the size less one: with |stopAt| 0 the
            // first report is recorded and answered with false.
            return int(told.size()) - 1 != stopAt;
        };
    }
};

using Work = std::function<Status(const QString& fileName, const Progress& progress)>;
struct Case {
    const char* name;
    Work work;
    // Whether it writes the file, rather than reading it.
    bool writes = true;
};

TEST(Progress, LongWorkTellsHowFarItHasGotAndStopsWhenTold)
{
    auto project = LargeEnough();
    const TProjectFile::Snapshot snapshot = TProjectFile::Take(*project);
    QTemporaryDir folder;
    const QString kept = folder.filePath(QStringLiteral("kept.zandrel"));
    ASSERT_TRUE(TProjectFile::Write(snapshot, kept));
    const auto vector = [&snapshot](TVectorExport::Format format) {
        // The format is copied, as it is a parameter that ends with this call; the snapshot
        // outlives the cases and is only referred to.
        return [&snapshot, format](const QString& fileName, const Progress& progress) {
            return TVectorExport::Write(snapshot, fileName, format, TVectorExport::Glyphs::Outlines, progress);
        };
    };
    const std::vector<Case> cases = {
        {"project", [&snapshot](const QString& fileName, const Progress& progress) {
             return TProjectFile::Write(snapshot, fileName, Links::Followed, progress);
         }},
        {"png", [&snapshot](const QString& fileName, const Progress& progress) {
             return SaveImage(snapshot.canvas, fileName, ImageFileFormat::Png, progress);
         }},
        {"svg", vector(TVectorExport::Format::Svg)},
        {"pdf", vector(TVectorExport::Format::Pdf)},
        {"open", [&kept](const QString&, const Progress& progress) {
             Result<TProjectFile::Kept> read = TProjectFile::Read(kept, Links::Followed, progress);
             // The whole error is passed on, so that the checks below can see its |cancelled|
             // flag.
             return read ? Status() : Status(read.GetError());
         }, false},
    };
    const QByteArray old = "the file as it was before";
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        const QString fileName = each.writes ? folder.filePath(QStringLiteral("old.") + each.name) : kept;
        // Listed before the case first writes its file, so a new target is not among these names.
        const QStringList before = QDir(folder.path()).entryList(QDir::Files);

        // Gone on to the end, it told more and more, up to all of it, and did its work.
        Listener whole;
        const Status done = each.work(fileName, whole.progress());
        ASSERT_TRUE(done) << qPrintable(done.ErrorMessage());
        // With four reports the stops below fall at 0, 2 and 3, three different moments.
        ASSERT_GE(whole.told.size(), 4u);
        EXPECT_TRUE(std::is_sorted(whole.told.begin(), whole.told.end()));
        EXPECT_GE(whole.told.front(), 0.0);
        EXPECT_EQ(whole.told.back(), 1.0);
        const std::string name = each.name;
        if (name == "open") {
            EXPECT_EQ(TProjectFile::Read(kept).Value().contents.finished.size(), project->GetArrayList().size());
        } else if (name == "png") {
            EXPECT_EQ(LoadBitmap(fileName).Value(), snapshot.canvas);
        }

        // Stopped at the first report, in the middle, or as the last thing before the
        // file would be replaced: told no more, it says so, and the file is as it was.
        const int reports = int(whole.told.size());
        // The last report is the one of 1.0, so it must be made before the file is replaced. With
        // 10 reports the stops are 0, 5 and 9.
        for (const int stopAt : {0, reports / 2, reports - 1}) {
            SCOPED_TRACE(stopAt);
            // The run before may have left its own output here, so the old bytes are put back for
            // each stop. The block's end closes the file and flushes them before they are read.
            if (each.writes) {
                QFile file(fileName);
                ASSERT_TRUE(file.open(QIODevice::WriteOnly));
                file.write(old);
            }
            const QByteArray was = Contents(fileName);
            Listener stopping;
            stopping.stopAt = stopAt;
            const Status stopped = each.work(fileName, stopping.progress());
            ASSERT_FALSE(stopped);
            EXPECT_TRUE(stopped.GetError().cancelled);
            EXPECT_FALSE(stopped.GetError().notApplicable);
            EXPECT_TRUE(stopped.ErrorMessage().contains(fileName)) << qPrintable(stopped.ErrorMessage());
            EXPECT_TRUE(stopped.ErrorMessage().contains(QStringLiteral("cancelled")))
                << qPrintable(stopped.ErrorMessage());
            EXPECT_EQ(int(stopping.told.size()), stopAt + 1);
            EXPECT_EQ(Contents(fileName), was);
            QStringList after = QDir(folder.path()).entryList(QDir::Files);
            // The first case starts with one file, the kept project, and ends with two. The case
            // that reads adds none, and a stray file left beside the target would make the count
            // too high.
            EXPECT_EQ(after.size(), before.size() + (each.writes && !before.contains(fileName.section('/', -1))))
                << qPrintable(after.join(' '));
        }
    }
}

} // namespace
} // namespace Zandrel
