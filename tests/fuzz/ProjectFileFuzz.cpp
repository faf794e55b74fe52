// SPDX-License-Identifier: GPL-3.0-or-later
// Feeds project files to the project reader, which must refuse or open each one
// without a crash, a sanitizer report or a project beyond its limits, its strokes'
// sources laid again without either; each file's thumbnail, as a file manager asks
// for it, is refused with the file's name or fits.

#include "engine/core/ProjectLimits.h"
#include "engine/files/TProjectFile.h"
#include "engine/layout/TStrokeLaying.h"
#include "engine/project/TProject.h"
#include "FuzzSupport.h"

#include <cstdint>
#include <cstdlib>
#include <set>

using namespace Zandrel;
using namespace Zandrel::Fuzzing;

namespace {

QString g_inputPath;

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    StartQuietGui(argc, argv);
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
    if (glyphs > std::size_t(kMaxProjectGlyphs) || project.GetArrayList().size() > std::size_t(kMaxFinishedStrokes) ||
        project.GetStrokeEventCount() > kMaxStrokeEvents)
        std::abort();
    // Every stroke has an id of its own, and one whose source is known lays again
    // from it, whatever values the file gave, as many glyphs as it has.
    std::set<std::uint64_t> ids;
    const auto check = [&ids](const Stroke& stroke) {
        if (stroke.empty())
            return;
        if (stroke.Id() == 0 || !ids.insert(stroke.Id()).second)
            std::abort();
        if (stroke.Source().known && LayStroke(stroke.Source()).size() > stroke.size())
            std::abort();
    };
    check(project.GetArray());
    for (const Stroke& stroke : project.GetArrayList())
        check(stroke);
    return 0;
}
