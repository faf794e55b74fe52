// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/ThumbnailCommand.h"

#include "app/Translations.h"
#include "engine/files/TProjectFile.h"
#include "platform/io/AtomicFile.h"
#include "platform/io/Bitmap.h"

#include <QCoreApplication>
#include <QGuiApplication>

#include <cstdio>

namespace Zandrel {

namespace {

// The sentences the user reads, translatable under this file's name.
struct Messages {
    Q_DECLARE_TR_FUNCTIONS(ThumbnailCommand)
};

// File managers ask for 128 to 1024; a larger thumbnail is a picture.
constexpr int kLargestSide = 4096;

int Fail(const QString& reason, int code)
{
    std::fprintf(stderr, "zandrel: %s\n", qUtf8Printable(reason));
    return code;
}

} // namespace

int WriteThumbnail(const QStringList& arguments)
{
    // Glyphs need fonts, which need a platform; file managers run thumbnailers without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    int argc = 1;
    char name[] = "zandrel";
    char* argv[] = {name, nullptr};
    QGuiApplication application(argc, argv);
    const Translations translations;
    if (arguments.size() != 3)
        return Fail(Messages::tr("--thumbnail takes a project, a PNG file to write and a size."), 2);
    bool isNumber = false;
    const int side = arguments[2].toInt(&isNumber);
    if (!isNumber || side < 1 || side > kLargestSide)
        return Fail(Messages::tr("the thumbnail's size must be a whole number from 1 to %1, not \"%2\".")
                        .arg(kLargestSide)
                        .arg(arguments[2]),
                    2);
    const Result<QImage> thumbnail = TProjectFile::Thumbnail(arguments[0], side);
    if (!thumbnail)
        return Fail(thumbnail.ErrorMessage(), 1);
    // The output is a name the file manager gave, in a folder others may share: a
    // link there is replaced, never written through.
    const Status written = WriteAtomically(arguments[1], [&thumbnail](QIODevice& device) {
        return WriteLosslessImage(thumbnail.Value(), device, ImageFileFormat::Png);
    }, Links::NotFollowed);
    if (!written)
        return Fail(written.ErrorMessage(), 1);
    return 0;
}

} // namespace Zandrel
