// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/files/TProjectFile.h"
#include "engine/project/TProject.h"
#include "support/EngineFixtures.h"
#include "support/ProjectArchive.h"
#include "support/ProjectEdits.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <tuple>
#include <vector>

namespace Zandrel {
namespace {

using namespace Testing;

// How far a thumbnail is from the rendered picture scaled down by Qt's own smooth
// scaling: the share of pixels more than a quarter of the range apart in some channel.
double FarApart(const QImage& thumbnail, const QImage& reference)
{
    const QImage a = thumbnail.convertToFormat(QImage::Format_ARGB32);
    const QImage b = reference.convertToFormat(QImage::Format_ARGB32);
    if (a.size() != b.size())
        return 1.0;
    qint64 far = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            if (std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)), std::abs(qBlue(p) - qBlue(q)),
                          std::abs(qAlpha(p) - qAlpha(q))}) > 64)
                ++far;
        }
    return double(far) / double(a.width() * a.height());
}

// The thumbnails of one project, checked as the test below says.
void ThumbnailsOf(bool transparent)
{
    QTemporaryDir dir;
    QImage translucent(1200, 800, QImage::Format_ARGB32_Premultiplied);
    translucent.fill(QColor(20, 140, 60, 90));
    auto project = transparent ? std::make_unique<TProject>(translucent) : MakeProject(1200, 800);
    TDrawingValues values = project->GetDrawingValues();
    values.size = 60;
    values.color = Qt::darkBlue;
    project->SetDrawingValues(values);
    SetText(*project, QStringLiteral("Zandrel Zandrel Zandrel"));
    Drag(*project, {100, 150}, {1100, 350}, 30);
    project->FinishArray();
    SetText(*project, QStringLiteral("pending"));
    Drag(*project, {200, 650}, {900, 600}, 12);
    const QString file = dir.filePath(QStringLiteral("picture.zandrel"));
    ASSERT_TRUE(TProjectFile::Save(*project, file));
    // The reference: every stroke rendered into the canvas by Render, at the canvas's size.
    project->FinishArray();
    ASSERT_TRUE(project->WriteArrays());
    const QImage rendered = project->GetBitmap();

    const ProjectEntries entries = ReadEntries(file);
    ASSERT_FALSE(entries.thumbnail.isEmpty()) << "the file keeps a thumbnail";
    QByteArray damagedCanvas = entries.canvas;
    damagedCanvas.truncate(damagedCanvas.size() / 2);
    const QString canvasDamaged = dir.filePath(QStringLiteral("canvas-damaged.zandrel"));
    const QString keepsNone = dir.filePath(QStringLiteral("keeps-none.zandrel"));
    ASSERT_TRUE(WriteFile(canvasDamaged, ProjectArchive(entries.json, damagedCanvas, true, entries.thumbnail)));
    ASSERT_TRUE(WriteFile(keepsNone, ProjectArchive(entries.json, entries.canvas)));

    const std::vector<std::tuple<QString, int, QSize, bool>> cases = {
        // file, side asked for, size expected, whether the canvas is read
        {file, 128, QSize(128, 85), false},
        {file, 256, QSize(256, 170), false},
        {file, 512, QSize(512, 341), false},
        {file, 1000, QSize(1000, 666), true},
        {file, 4096, QSize(1200, 800), true},
        {keepsNone, 256, QSize(256, 170), true},
        {canvasDamaged, 256, QSize(256, 170), false},
    };
    for (const auto& [fileName, side, size, readsCanvas] : cases) {
        const Result<QImage> thumbnail = TProjectFile::Thumbnail(fileName, side);
        ASSERT_TRUE(thumbnail) << side << ": " << thumbnail.ErrorMessage().toStdString();
        EXPECT_EQ(thumbnail.Value().size(), size) << side;
        const QImage reference = rendered.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        EXPECT_LT(FarApart(thumbnail.Value(), reference), 0.002) << qPrintable(fileName) << " " << side;
        if (readsCanvas) {
            const QString damaged = QDir(dir.path()).filePath(QStringLiteral("damaged-%1.zandrel").arg(side));
            const QByteArray kept = fileName == keepsNone ? QByteArray() : entries.thumbnail;
            ASSERT_TRUE(WriteFile(damaged, ProjectArchive(entries.json, damagedCanvas, true, kept)));
            EXPECT_FALSE(TProjectFile::Thumbnail(damaged, side)) << side << ": the canvas is needed";
        }
    }
    EXPECT_FALSE(TProjectFile::Open(canvasDamaged));
}

// What a file manager shows: the canvas with every stroke, pending and finished,
// scaled to fit the size asked for and never enlarged, a translucent canvas keeping
// its alpha. Up to the size the file keeps a picture of, it comes from that picture
// and the canvas is not even read; larger, or from a file that keeps none, it is
// drawn from the whole project.
TEST(ProjectFileThumbnail, ShowsThePictureScaledToFit)
{
    for (const bool transparent : {false, true}) {
        SCOPED_TRACE(transparent ? "translucent canvas" : "opaque canvas");
        ThumbnailsOf(transparent);
    }
}

} // namespace
} // namespace Zandrel
