// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/files/TProjectFile.h"
#include "engine/files/TVectorExport.h"
#include "engine/project/TProject.h"
#include "platform/io/Bitmap.h"
#include "support/EngineFixtures.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>
#include <utility>

namespace Zandrel {
namespace {

using namespace Testing;

constexpr qint64 kPage = 4096;
const QString kNoSpace = QString::fromLocal8Bit(std::strerror(ENOSPC));

// What the old file held before each save: it must come out of a failed save byte for byte.
QByteArray OldContents()
{
    QByteArray bytes(50'000, '\0');
    for (qsizetype i = 0; i < bytes.size(); ++i)
        bytes[i] = char(i * 7);
    return bytes;
}

qint64 JpegSize(const QImage& image)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("measure.jpg"));
    EXPECT_TRUE(SaveJpeg(image, path));
    return QFileInfo(path).size();
}

// A noise picture whose JPEG is between min and max bytes.
QImage NoiseEncodingTo(qint64 min, qint64 max)
{
    for (int side = 100; side < 600; side += 4) {
        QImage image = Noise({side, side});
        const qint64 size = JpegSize(image);
        if (size >= min && size <= max)
            return image;
    }
    ADD_FAILURE() << "no noise picture encodes to " << min << ".." << max << " bytes";
    return QImage();
}

// Runs the work as an ordinary user: root could create files in any folder.
// Returns whether it succeeded.
bool AsOrdinaryUser(const std::function<bool()>& work)
{
    if (::geteuid() != 0)
        return work();
    const pid_t child = ::fork();
    if (child == 0) {
        constexpr uid_t kNobody = 65534;
        const bool dropped = ::setgid(kNobody) == 0 && ::setuid(kNobody) == 0;
        ::_exit(dropped && work() ? 0 : 1);
    }
    int status = 0;
    return child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Saving over an old file on a small file system of the test's own, which root can fill for real.
class SaveToMount : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        if (::mount("tmpfs", qPrintable(folder.path()), "tmpfs", 0, "size=2m") != 0)
            GTEST_SKIP() << "mounting a tmpfs is not allowed here";
        mounted = true;
        existing = folder.filePath(QStringLiteral("old.jpg"));
        QFile file(existing);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(OldContents()), OldContents().size());
    }

    void TearDown() override
    {
        if (mounted)
            ::umount2(qPrintable(folder.path()), MNT_DETACH);
    }

    // Fills the file system until exactly this many bytes are free.
    void LeaveFree(qint64 bytes)
    {
        struct statvfs status {};
        ASSERT_EQ(::statvfs(qPrintable(folder.path()), &status), 0);
        const qint64 available = qint64(status.f_bavail) * qint64(status.f_frsize);
        ASSERT_GE(available, bytes);
        QFile filler(QDir(folder.path()).filePath(QStringLiteral(".filler")));
        ASSERT_TRUE(filler.open(QIODevice::WriteOnly));
        ASSERT_EQ(filler.write(QByteArray(available - bytes, 'f')), available - bytes);
        ASSERT_TRUE(filler.flush());
    }

    void ExpectFailedSaveKeepsTheOldFile(const QImage& image, ImageFileFormat format = ImageFileFormat::Jpeg,
                                         const QString& reason = kNoSpace)
    {
        const Status saved = SaveImage(image, existing, format);
        ASSERT_FALSE(saved);
        EXPECT_TRUE(saved.ErrorMessage().contains(existing)) << qPrintable(saved.ErrorMessage());
        EXPECT_TRUE(saved.ErrorMessage().contains(reason)) << qPrintable(saved.ErrorMessage());
        QFile file(existing);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_TRUE(file.readAll() == OldContents());
        EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList({"old.jpg"}));
    }

    QTemporaryDir folder;
    bool mounted = false;
    QString existing;
};

TEST_F(SaveToMount, ReadOnlyFolderFailsCleanly)
{
    ASSERT_EQ(::mount(nullptr, qPrintable(folder.path()), nullptr, MS_REMOUNT | MS_RDONLY, nullptr), 0);
    auto project = MakeProject(50, 50);
    ExpectFailedSaveKeepsTheOldFile(project->GetBitmap(), ImageFileFormat::Jpeg, QString());
}

TEST_F(SaveToMount, LosslessFormatsFailCleanlyOnAFullDisk)
{
    LeaveFree(20 * 1024);
    for (ImageFileFormat format : {ImageFileFormat::Png, ImageFileFormat::WebP, ImageFileFormat::Tiff})
        ExpectFailedSaveKeepsTheOldFile(Noise({300, 300}), format);
}

// Project files and vector exports are written as images are: on a disk that fills
// up before the start, halfway or only at the last page, the save fails naming the
// file, and the file it was to replace is as it was.
using Writers = std::vector<std::pair<const char*, std::function<Status(const QString&)>>>;

// Every kind of save, of a picture whose files are all much larger than the old file.
Writers EveryKindOfSave(TProject& project)
{
    return {
        {"jpeg", [&](const QString& file) { return SaveImage(project.GetBitmap(), file, ImageFileFormat::Jpeg); }},
        {"png", [&](const QString& file) { return SaveImage(project.GetBitmap(), file, ImageFileFormat::Png); }},
        {"project", [&](const QString& file) { return TProjectFile::Save(project, file); }},
        {"svg",
         [&](const QString& file) {
             return TVectorExport::Save(project, file, TVectorExport::Format::Svg, TVectorExport::Glyphs::Outlines);
         }},
        {"pdf",
         [&](const QString& file) {
             return TVectorExport::Save(project, file, TVectorExport::Format::Pdf, TVectorExport::Glyphs::Text);
         }},
    };
}

std::unique_ptr<TProject> NoiseWithAStroke()
{
    auto project = std::make_unique<TProject>(Noise({400, 400}));
    SetText(*project, QStringLiteral("full disk"));
    for (int i = 0; i < 20; ++i)
        project->AddToArray(10 + 12 * i, 100 + i);
    project->FinishArray();
    return project;
}

TEST_F(SaveToMount, ProjectsAndVectorExportsFailCleanlyOnAFullDisk)
{
    auto project = NoiseWithAStroke();
    Writers writers = EveryKindOfSave(*project);
    writers.erase(writers.begin(), writers.begin() + 2);
    QTemporaryDir elsewhere;
    for (const auto& [name, write] : writers) {
        const QString measured = elsewhere.filePath(QString::fromLatin1(name));
        ASSERT_TRUE(write(measured)) << name;
        const qint64 size = QFileInfo(measured).size();
        for (const qint64 free : {qint64(0), size / 2 / kPage * kPage, (size - 1) / kPage * kPage}) {
            QFile::remove(QDir(folder.path()).filePath(QStringLiteral(".filler")));
            LeaveFree(free);
            const Status saved = write(existing);
            ASSERT_FALSE(saved) << name << " with " << free << " of " << size << " bytes free";
            EXPECT_TRUE(saved.ErrorMessage().contains(existing)) << qPrintable(saved.ErrorMessage());
            EXPECT_TRUE(saved.ErrorMessage().contains(kNoSpace)) << qPrintable(saved.ErrorMessage());
            QFile file(existing);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            EXPECT_TRUE(file.readAll() == OldContents()) << name << " with " << free << " bytes free";
            EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList({"old.jpg"}));
        }
    }
}

// A canvas with alpha comes back from each lossless format exactly.
TEST(LosslessExport, KeepsEveryPixelAndItsAlpha)
{
    QImage canvas = Noise({120, 80}).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 120; ++x)
            canvas.setPixelColor(x, y, QColor(x * 2, 255 - x, y * 6, (x * 17 + y) % 256));
    QTemporaryDir folder;
    for (const auto& [format, name] : {std::pair{ImageFileFormat::Png, "canvas.png"},
                                       std::pair{ImageFileFormat::WebP, "canvas.webp"},
                                       std::pair{ImageFileFormat::Tiff, "canvas.tif"}}) {
        const QString path = folder.filePath(QString::fromLatin1(name));
        ASSERT_TRUE(SaveImage(canvas, path, format)) << name;
        Result<QImage> loaded = LoadBitmap(path);
        ASSERT_TRUE(loaded) << name << ": " << qPrintable(loaded.ErrorMessage());
        EXPECT_EQ(loaded.Value().convertToFormat(QImage::Format_ARGB32_Premultiplied), canvas) << name;
    }
}

struct FullDiskCase {
    const char* name;
    std::function<QImage()> image;
    // Bytes left free, given the size of the image's JPEG.
    std::function<qint64(qint64 jpegSize)> free;
};

class FullDisk : public SaveToMount, public testing::WithParamInterface<FullDiskCase> {};

TEST_P(FullDisk, FailsWithTheFileNamedAndTheOldFileAsItWas)
{
    const QImage image = GetParam().image();
    ASSERT_FALSE(image.isNull());
    LeaveFree(GetParam().free(JpegSize(image)));
    ExpectFailedSaveKeepsTheOldFile(image);
}

INSTANTIATE_TEST_SUITE_P(
    Table, FullDisk,
    testing::Values(
        FullDiskCase{"nothing_fits_tiny_image",
                     [] {
                         QImage image(10, 10, QImage::Format_RGB32);
                         image.fill(Qt::white);
                         return image;
                     },
                     [](qint64) { return qint64(0); }},
        // The encoder hands over 64 KB at a time: all of that fits, the last piece does not.
        FullDiskCase{"only_the_last_piece_does_not_fit", [] { return NoiseEncodingTo(70'000, 120'000); },
                     [](qint64 jpegSize) { return jpegSize / kPage * kPage; }},
        FullDiskCase{"half_fits", [] { return Noise({600, 600}); },
                     [](qint64 jpegSize) { return jpegSize / 2 / kPage * kPage; }}),
    [](const testing::TestParamInfo<FullDiskCase>& info) { return std::string(info.param.name); });

// Where no new file can be made beside the old file but the old file is writable,
// a save that does not fit fails with the reason before it changes a byte; one
// that fits, or is smaller, replaces the old file.
TEST_F(SaveToMount, InPlaceSavesNeverDamageTheOldFile)
{
    constexpr uid_t kNobody = 65534;
    ASSERT_EQ(::chown(qPrintable(existing), kNobody, kNobody), 0);
    ASSERT_EQ(::chmod(qPrintable(folder.path()), 0755), 0);
    auto project = NoiseWithAStroke();
    QTemporaryDir elsewhere;
    for (const auto& [name, write] : EveryKindOfSave(*project)) {
        const QString measured = elsewhere.filePath(QString::fromLatin1(name));
        ASSERT_TRUE(write(measured)) << name;
        const qint64 growth = QFileInfo(measured).size() - OldContents().size();
        ASSERT_GT(growth, 2 * kPage) << name << " of " << QFileInfo(measured).size() << " bytes";
        for (const qint64 free : {qint64(0), growth / 2 / kPage * kPage}) {
            QFile::remove(QDir(folder.path()).filePath(QStringLiteral(".filler")));
            LeaveFree(free);
            const QString file = existing;
            EXPECT_TRUE(AsOrdinaryUser([&] {
                const Status saved = write(file);
                return !saved && saved.ErrorMessage().contains(file) && saved.ErrorMessage().contains(kNoSpace);
            })) << name << " with " << free << " of " << growth << " more bytes free";
            QFile old(existing);
            ASSERT_TRUE(old.open(QIODevice::ReadOnly));
            EXPECT_TRUE(old.readAll() == OldContents()) << name << " with " << free << " bytes free";
            EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList({"old.jpg"}));
        }
    }
    // A smaller file fits on a full disk; a larger one once there is room.
    const QImage small = Noise({10, 10});
    EXPECT_TRUE(AsOrdinaryUser([&] { return bool(SaveImage(small, existing, ImageFileFormat::Png)); }));
    EXPECT_EQ(QImageReader(existing).size(), QSize(10, 10));
    QFile::remove(QDir(folder.path()).filePath(QStringLiteral(".filler")));
    EXPECT_TRUE(AsOrdinaryUser([&] { return bool(TProjectFile::Save(*project, existing)); }));
    EXPECT_TRUE(TProjectFile::Open(existing));
}

TEST(SaveInPlace, AWritableFileInAFolderWhereNoFileCanBeMadeIsWrittenInPlace)
{
    QTemporaryDir folder;
    const QString target = folder.filePath(QStringLiteral("shared.jpg"));
    QFile file(target);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(OldContents());
    file.close();
    ASSERT_EQ(::chmod(qPrintable(target), 0666), 0);
    ASSERT_EQ(::chmod(qPrintable(folder.path()), 0555), 0);

    const QImage image = Noise({40, 30});
    EXPECT_TRUE(AsOrdinaryUser([&] { return bool(SaveJpeg(image, target)); }));
    ::chmod(qPrintable(folder.path()), 0755);
    EXPECT_EQ(QImageReader(target).size(), QSize(40, 30));
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList({"shared.jpg"}));
}

} // namespace
} // namespace Zandrel
