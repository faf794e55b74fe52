// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/Form1.h"
#include "app/Preferences.h"
#include "app/ThumbnailCommand.h"
#include "app/Translations.h"
#include "platform/widgets/Display.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QCoreApplication>

#include <cstdio>
#include <optional>

namespace {

// The sentences the user reads, translatable under this file's name.
struct Messages {
    Q_DECLARE_TR_FUNCTIONS(main)
};

// What the command line asks for. --help and --version print and end the program
// while it is read, before a display is needed.
struct Request {
    // The picture to open, if any.
    std::optional<QString> picture;
    // With --thumbnail, its project, PNG file and size.
    std::optional<QStringList> thumbnail;
};

Request ReadCommandLine(int argc, char** argv)
{
    QCoreApplication parsing(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("zandrel"));
    QCoreApplication::setApplicationVersion(QStringLiteral(ZANDREL_VERSION));
    const Zandrel::Translations translations;
    QCommandLineParser parser;
    parser.setApplicationDescription(Zandrel::Form1::Description());
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption thumbnail(
        QStringLiteral("thumbnail"),
        Messages::tr("Writes a project's picture as a PNG file no larger than SIZE × SIZE pixels, "
                     "as file managers ask a thumbnailer to, and ends; the arguments are then PROJECT PNG SIZE."));
    parser.addOption(thumbnail);
    parser.addPositionalArgument(QStringLiteral("picture"),
                                 Messages::tr("An image, or a project (.zandrel), to open instead of asking "
                                              "for a new canvas."),
                                 Messages::tr("[picture]"));
    parser.process(parsing);
    const QStringList pictures = parser.positionalArguments();
    if (parser.isSet(thumbnail))
        return Request{std::nullopt, pictures};
    if (pictures.size() > 1)
        std::fprintf(stderr, "zandrel: %s\n",
                     qUtf8Printable(Messages::tr("only one picture is opened: %1").arg(pictures.front())));
    if (pictures.isEmpty())
        return Request{};
    return Request{pictures.front(), std::nullopt};
}

} // namespace

// Besides a picture to open or a thumbnail to write, the command line is ignored, Qt's own options included. All windows are made here, on the main thread.
int main(int argc, char** argv)
{
    const Request request = ReadCommandLine(argc, argv);
    if (request.thumbnail)
        return Zandrel::WriteThumbnail(*request.thumbnail);
    const std::optional<QString>& picture = request.picture;
    std::optional<Zandrel::DisplayProbe> display(std::in_place);
    if (const std::optional<QString>& reason = display->MissingReason()) {
        std::fprintf(stderr, "zandrel: %s\n", qUtf8Printable(*reason));
        return 1;
    }
    int qtArgc = 1;
    char name[] = "zandrel";
    char* qtArgv[] = {name, nullptr};
    QApplication application(qtArgc, qtArgv);
    const Zandrel::Translations translations;
    display.reset();
    // Remembered settings and recent files live under this name.
    QCoreApplication::setOrganizationName(QStringLiteral("zandrel"));
    QCoreApplication::setApplicationName(QStringLiteral("zandrel"));
    // Every window's title ends with it.
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Zandrel"));
    if (const std::optional<QString> setAside = Zandrel::Preferences::SetAsideOversizedSettings())
        std::fprintf(stderr, "zandrel: %s\n", qUtf8Printable(*setAside));
    Zandrel::Form1 form(picture);
    form.show();
    QApplication::exec();
    return 0;
}
