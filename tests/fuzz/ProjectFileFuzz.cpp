// SPDX-License-Identifier: GPL-3.0-or-later
// Feeds project files to the project reader, which must refuse or open each one
// without a crash, a sanitizer report or a project beyond its limits; each file's
// thumbnail, as a file manager asks for it, is refused with the file's name or fits.

#include "engine/core/ProjectLimits.h"
#include "engine/files/TProjectFile.h"
#include "engine/project/TProject.h"
#include "FuzzSupport.h"

#include <QGuiApplication>

#include <cstdint>
#include <cstdlib>

using namespace Zandrel;
using namespace Zandrel::Fuzzing;

namespace {

QString g_inputPath;

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication* application = new QGuiApplication(*argc, *argv);
    (void)application;
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    g_inputPath = WorkFile(QStringLiteral("input.zandrel"));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (!WriteFile(g_inputPath, Bytes(data, size)))
        std::abort();
    const Result<QImage> thumbnail = TProjectFile::Thumbnail(g_inputPath, 64);
    if (thumbnail ? thumbnail.Value().width() > 64 || thumbnail.Value().height() > 64
                  : !thumbnail.ErrorMessage().contains(g_inputPath))
        std::abort();
    Result<TProjectFile::Opened> opened = TProjectFile::Open(g_inputPath);
    if (!opened) {
        if (!opened.ErrorMessage().contains(g_inputPath))
            std::abort();
        return 0;
    }
    TProject& project = *opened.Value().project;
    std::size_t glyphs = project.GetArray().size();
    for (const Stroke& stroke : project.GetArrayList())
        glyphs += stroke.size();
    if (glyphs > std::size_t(kMaxProjectGlyphs) || project.GetArrayList().size() > std::size_t(kMaxFinishedStrokes))
        std::abort();
    return 0;
}
