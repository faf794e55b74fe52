// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/files/TProjectFile.h"
#include "engine/files/TThumbnail.h"
#include "support/EngineFixtures.h"
#include "support/ProjectArchive.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <limits>

namespace Zandrel {
namespace {

using namespace Testing;

bool WriteFile(const QString& name, const QByteArray& bytes)
{
    QFile file(name);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// A white 2000 × 1500 canvas under this many opaque red "█" of 1,400 points,
// enough of them to cover it whole.
QByteArray BlocksJson(int count)
{
    QByteArray glyphs;
    for (int i = 0; i < count; ++i)
        glyphs += (i == 0 ? "[\"\u2588\"," : ",[\"\u2588\",") + QByteArray::number(i * 389 % 2000) + "," +
                  QByteArray::number(i * 211 % 1500) + ",0,0,\"#ffff0000\"]";
    return R"({"format": "zandrel-project", "version": 1, "view": {"x": 0, "y": 0, "zoom": 1},
        "settings": {"family": "DejaVu Sans", "size": 14, "color": "#ff000000", "kerning": 5,
                     "colorMode": "normal", "sizeMode": "normal"},
        "continuation": {"x": 0, "y": 0, "color": "#ff000000", "spacing": 5, "sizeFactor": 1},
        "fonts": [["DejaVu Sans", 1400]], "pending": [], "finished": [[)" +
           glyphs + "]]}";
}

// A file that keeps no thumbnail, whose glyphs would take too much work to fill
// at the side asked for, has its picture drawn at a smaller side and enlarged:
// the size asked for, the picture the glyphs make. With so many glyphs that
// even the smallest side drawn is too much work, the reason is given.
// A damaged file's canvas header may declare any size: its work is past every
// budget, counted without overflowing (the project fuzzer found 2^31 - 1 squared).
TEST(ThumbnailWork, ACanvasOfAnyDeclaredSizeIsPastEveryBudget)
{
    const QSize largest(std::numeric_limits<int>::max(), std::numeric_limits<int>::max());
    for (const int side : {1, 512, 4096}) {
        EXPECT_GT(TThumbnail::Work(1 << 20, largest, {}, {}, side), TThumbnail::kMostWork) << side;
        EXPECT_FALSE(TThumbnail::AffordableSide(1 << 20, largest, {}, {}, side)) << side;
    }
}

TEST(ThumbnailWork, TooMuchWorkIsDrawnSmallerAndEnlarged)
{
    QTemporaryDir dir;
    QImage canvas(2000, 1500, QImage::Format_RGB32);
    canvas.fill(Qt::white);
    const QString file = dir.filePath(QStringLiteral("blocks.zandrel"));
    ASSERT_TRUE(WriteFile(file, ProjectArchive(BlocksJson(3000), Png(canvas))));
    Result<TProjectFile::Opened> opened = TProjectFile::Open(file);
    ASSERT_TRUE(opened) << qPrintable(opened.ErrorMessage());
    const TProject& project = *opened.Value().project;
    const qint64 json = BlocksJson(3000).size();
    ASSERT_GT(TThumbnail::Work(json, canvas.size(), project.GetArray(), project.GetArrayList(), 1024),
              TThumbnail::kMostWork);
    ASSERT_EQ(TThumbnail::AffordableSide(json, canvas.size(), project.GetArray(), project.GetArrayList(), 1024), 512);

    const Result<QImage> thumbnail = TProjectFile::Thumbnail(file, 1024);
    ASSERT_TRUE(thumbnail) << qPrintable(thumbnail.ErrorMessage());
    EXPECT_EQ(thumbnail.Value().size(), QSize(1024, 768));
    qint64 red = 0;
    const QImage pixels = thumbnail.Value().convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < pixels.height(); ++y)
        for (int x = 0; x < pixels.width(); ++x)
            red += pixels.pixel(x, y) == qRgb(255, 0, 0);
    EXPECT_GT(red, qint64(pixels.width()) * pixels.height() * 99 / 100);

    ASSERT_TRUE(WriteFile(file, ProjectArchive(BlocksJson(300'000), Png(canvas))));
    const Result<QImage> refused = TProjectFile::Thumbnail(file, 1024);
    ASSERT_FALSE(refused);
    EXPECT_TRUE(refused.ErrorMessage().contains(QStringLiteral("would take too long to draw")))
        << qPrintable(refused.ErrorMessage());
}

} // namespace
} // namespace Zandrel
