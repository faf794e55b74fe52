// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/files/TProjectFile.h"
#include "engine/files/TVectorExport.h"
#include "engine/project/TProject.h"
#include "platform/io/AtomicFile.h"
#include "platform/io/Bitmap.h"
#include "platform/io/FileTargets.h"
#include "support/EngineFixtures.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <functional>
#include <string_view>
#include <optional>
#include <utility>
#include <vector>

namespace Zandrel {
namespace {

using namespace Testing;

using Writer = std::function<Status(const QString&)>;

// Every save the user can make, and the thumbnail's write of a name it was given.
std::vector<std::pair<const char*, Writer>> EverySave(TProject& project)
{
    auto image = [&project](ImageFileFormat format) {
        return [&project, format](const QString& file) { return SaveImage(project.GetBitmap(), file, format); };
    };
    return {
        {"jpeg", image(ImageFileFormat::Jpeg)},
        {"png", image(ImageFileFormat::Png)},
        {"webp", image(ImageFileFormat::WebP)},
        {"tiff", image(ImageFileFormat::Tiff)},
        {"project", [&](const QString& file) { return TProjectFile::Save(project, file); }},
        {"svg",
         [&](const QString& file) {
             return TVectorExport::Save(project, file, TVectorExport::Format::Svg, TVectorExport::Glyphs::Outlines);
         }},
        {"pdf",
         [&](const QString& file) {
             return TVectorExport::Save(project, file, TVectorExport::Format::Pdf, TVectorExport::Glyphs::Text);
         }},
        {"autosave",
         [&](const QString& file) {
             return TProjectFile::Write(TProjectFile::Take(project), file, Links::NotFollowed);
         }},
        {"thumbnail",
         [&](const QString& file) {
             return WriteAtomically(
                 file, [](QIODevice& device) { return device.write("png") == 3 ? Status{} : Error{"short"}; },
                 Links::NotFollowed);
         }},
    };
}

mode_t ModeOf(const QString& path, bool followLink = false)
{
    struct stat status {};
    const QByteArray name = QFile::encodeName(path);
    const int found = followLink ? ::stat(name.constData(), &status) : ::lstat(name.constData(), &status);
    EXPECT_EQ(found, 0) << name.constData();
    return status.st_mode;
}

QByteArray Contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// A device node of the test's own, a copy of the null device where the test may
// make one: a save that wrongly replaced it harms nothing else.
std::optional<QString> OwnDevice(const QTemporaryDir& folder)
{
    const QString device = folder.filePath("device.out");
    if (::mknod(QFile::encodeName(device).constData(), S_IFCHR | 0600, makedev(1, 3)) != 0)
        return std::nullopt;
    return device;
}

// A folder, a named pipe and a device are neither written to nor replaced by any
// save, which says what is there.
TEST(FileTargets, NoSaveWritesToOrReplacesWhatIsNoFile)
{
    QTemporaryDir folder;
    const QString pipe = folder.filePath("pipe.out");
    const QString subfolder = folder.filePath("folder.out");
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    ASSERT_TRUE(QDir().mkdir(subfolder));
    std::vector<std::tuple<QString, const char*, bool (*)(mode_t)>> targets = {
        {pipe, "named pipe", [](mode_t mode) { return S_ISFIFO(mode); }},
        {subfolder, "folder", [](mode_t mode) { return S_ISDIR(mode); }},
    };
    QStringList entries = {"folder.out", "pipe.out"};
    if (const std::optional<QString> device = OwnDevice(folder)) {
        targets.emplace_back(*device, "device", [](mode_t mode) { return S_ISCHR(mode); });
        entries.prepend("device.out");
    }
    auto project = MakeProject(120, 80);
    project->AddToArray(20, 20);
    for (const auto& [name, save] : EverySave(*project)) {
        for (const auto& [target, what, stillThere] : targets) {
            const Status saved = save(target);
            ASSERT_FALSE(saved) << name << " to " << qPrintable(target);
            EXPECT_TRUE(saved.ErrorMessage().contains(target) && saved.ErrorMessage().contains(what))
                << qPrintable(saved.ErrorMessage());
            EXPECT_TRUE(stillThere(ModeOf(target))) << name << " to " << qPrintable(target);
        }
        EXPECT_EQ(QDir(folder.path()).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot), entries)
            << name;
        EXPECT_TRUE(QDir(subfolder).isEmpty()) << name;
    }
    // The system's own device is only looked at, never given to a save.
    for (const Links links : {Links::Followed, Links::NotFollowed}) {
        const std::optional<QString> refusal = WriteRefusal(QStringLiteral("/dev/null"), links);
        EXPECT_TRUE(refusal && refusal->contains("device"));
    }
    EXPECT_TRUE(S_ISCHR(ModeOf(QStringLiteral("/dev/null"))));
}

// A link the user made to a picture is written through, as desktop programs do; a
// link where the program names its own file is replaced and its target left alone,
// whether it leads to a file, to a named pipe or nowhere. The program's own file is
// readable by its owner alone.
TEST(FileTargets, LinksAreFollowedForTheUserAndReplacedForTheProgram)
{
    QTemporaryDir folder;
    const QString pipe = folder.filePath("pipe");
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    auto project = MakeProject(120, 80);
    project->AddToArray(20, 20);
    const QByteArray old("the target's own bytes");
    for (const auto& [name, save] : EverySave(*project)) {
        const bool own = std::string_view(name) == "autosave" || std::string_view(name) == "thumbnail";
        const QString target = folder.filePath(QStringLiteral("target-%1").arg(name));
        const QString link = folder.filePath(QStringLiteral("link-%1").arg(name));
        WriteFile(target, old);
        ASSERT_TRUE(QFile::link(target, link));
        ASSERT_TRUE(save(link)) << name;
        if (own) {
            EXPECT_TRUE(S_ISREG(ModeOf(link))) << name << ": the link is replaced";
            EXPECT_EQ(ModeOf(link) & 0777, mode_t(0600)) << name;
            EXPECT_EQ(Contents(target), old) << name;
        } else {
            EXPECT_TRUE(S_ISLNK(ModeOf(link))) << name << ": the link stays";
            EXPECT_NE(Contents(target), old) << name << ": its target is written";
        }
        if (!own)
            continue;
        for (const QString& elsewhere : {pipe, folder.filePath("nowhere")}) {
            QFile::remove(link);
            ASSERT_TRUE(QFile::link(elsewhere, link));
            ASSERT_TRUE(save(link)) << name << " over a link to " << qPrintable(elsewhere);
            EXPECT_TRUE(S_ISREG(ModeOf(link))) << name;
        }
        EXPECT_FALSE(QFile::exists(folder.filePath("nowhere")));
        EXPECT_TRUE(S_ISFIFO(ModeOf(pipe)));
    }
}

// Opening says what is at the path: a named pipe is refused at once rather than
// waited on, a name that was not UTF-8 is not called missing, and where links are
// not followed a link is refused, its target untouched.
TEST(FileTargets, OpeningSaysWhatIsThereInsteadOfAFile)
{
    QTemporaryDir folder;
    auto project = MakeProject(120, 80);
    project->AddToArray(20, 20);
    const QString saved = folder.filePath("real.zandrel");
    ASSERT_TRUE(TProjectFile::Save(*project, saved));
    const QString pipe = folder.filePath("pipe.zandrel");
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    ASSERT_TRUE(QDir().mkdir(folder.filePath("folder.zandrel")));
    const QString link = folder.filePath("link.zandrel");
    ASSERT_TRUE(QFile::link(saved, link));
    // Latin-1 bytes: what a name given as bytes that are not UTF-8 becomes.
    const QByteArray latin1 = QFile::encodeName(folder.path()) + "/caf\xe9.zandrel";
    const int made = ::open(latin1.constData(), O_WRONLY | O_CREAT | O_EXCL, 0600);
    ASSERT_GE(made, 0);
    ::close(made);
    const QString undecodable = QFile::decodeName(latin1);

    const std::vector<std::tuple<QString, Links, const char*>> cases = {
        {pipe, Links::Followed, "named pipe"},
        {folder.filePath("folder.zandrel"), Links::Followed, "folder"},
        {folder.filePath("missing.zandrel"), Links::Followed, "no such file"},
        {undecodable, Links::Followed, "not valid UTF-8"},
        {link, Links::NotFollowed, "symbolic link"},
    };
    for (const auto& [path, links, reason] : cases) {
        QElapsedTimer clock;
        clock.start();
        const Result<TProjectFile::Opened> opened = TProjectFile::Open(path, links);
        ASSERT_FALSE(opened) << qPrintable(path);
        EXPECT_TRUE(opened.ErrorMessage().contains(reason) && opened.ErrorMessage().contains(path))
            << qPrintable(opened.ErrorMessage());
        EXPECT_LT(clock.elapsed(), 1000) << qPrintable(path);
        if (links == Links::Followed) {
            const Result<QImage> image = LoadBitmap(path);
            ASSERT_FALSE(image) << qPrintable(path);
            EXPECT_TRUE(image.ErrorMessage().contains(reason)) << qPrintable(image.ErrorMessage());
            // Open Image passes over a file that is not there without a word, but not these.
            EXPECT_EQ(image.GetError().notApplicable, std::string_view(reason) == "no such file") << reason;
        }
    }
    EXPECT_TRUE(S_ISFIFO(ModeOf(pipe)));
    EXPECT_TRUE(S_ISLNK(ModeOf(link)));
    EXPECT_TRUE(TProjectFile::Open(link)) << "the user's own link is followed";
    ::unlink(latin1.constData());
}

// The folders made for the program's own files are its owner's alone, those it
// makes above them too, and one made before with more rights is made so.
TEST(FileTargets, PrivateFoldersAreTheOwnersAlone)
{
    QTemporaryDir folder;
    const mode_t umask = ::umask(022);
    const QString existing = folder.filePath("home");
    ASSERT_TRUE(QDir().mkdir(existing));
    ASSERT_EQ(::chmod(QFile::encodeName(existing).constData(), 0755), 0);
    const QString deep = existing + QStringLiteral("/share/zandrel/autosave");
    EXPECT_TRUE(MakePrivateFolder(deep));
    for (const QString& made : {existing + QStringLiteral("/share"), existing + QStringLiteral("/share/zandrel"), deep})
        EXPECT_EQ(ModeOf(made) & 0777, mode_t(0700)) << qPrintable(made);
    EXPECT_EQ(ModeOf(existing) & 0777, mode_t(0755)) << "what was there above is left as it was";
    ASSERT_EQ(::chmod(QFile::encodeName(deep).constData(), 0755), 0);
    EXPECT_TRUE(MakePrivateFolder(deep));
    EXPECT_EQ(ModeOf(deep) & 0777, mode_t(0700));

    const QString file = folder.filePath("file");
    WriteFile(file, "x");
    const Status refused = MakePrivateFolder(file);
    ASSERT_FALSE(refused);
    EXPECT_TRUE(refused.ErrorMessage().contains("not a folder")) << qPrintable(refused.ErrorMessage());
    ::umask(umask);
}

} // namespace
} // namespace Zandrel
