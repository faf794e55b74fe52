// SPDX-License-Identifier: GPL-3.0-or-later
// Feeds project files to the thumbnailer's path, as a file manager runs it: the
// thumbnail of a size, written as PNG over the previous one without following a link.
// Each is refused with the file's name, or fits the size, is written and reads back
// as it was drawn.

#include "engine/files/TProjectFile.h"
#include "FuzzSupport.h"
#include "platform/io/AtomicFile.h"
#include "platform/io/Bitmap.h"

#include <QImage>

#include <array>
#include <cstdint>
#include <cstdlib>

using namespace Zandrel;
using namespace Zandrel::Fuzzing;

namespace {

QString g_inputPath;
QString g_outputPath;

// The sizes file managers ask for, and a few around the one a project file keeps;
// each input always gets the same one.
int SideFor(const std::uint8_t* data, std::size_t size)
{
    static constexpr std::array kSides = {1, 3, 64, 128, 256, 511, 512, 513, 1024, 4096};
    std::uint32_t hash = 2166136261u;
    for (std::size_t i = 0; i < size; ++i)
        hash = (hash ^ data[i]) * 16777619u;
    return kSides[hash % kSides.size()];
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    StartQuietGui(argc, argv);
    g_inputPath = WorkFile(QStringLiteral("input.zandrel"));
    g_outputPath = WorkFile(QStringLiteral("thumbnail.png"));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (!WriteFile(g_inputPath, Bytes(data, size)))
        std::abort();
    const int side = SideFor(data, size);
    const Result<QImage> thumbnail = TProjectFile::Thumbnail(g_inputPath, side);
    if (!thumbnail) {
        if (!thumbnail.ErrorMessage().contains(g_inputPath))
            std::abort();
        return 0;
    }
    const QImage& picture = thumbnail.Value();
    if (picture.isNull() || picture.width() > side || picture.height() > side)
        std::abort();
    const Status written = WriteAtomically(g_outputPath, [&picture](QIODevice& device) {
        return WriteLosslessImage(picture, device, ImageFileFormat::Png);
    }, Links::NotFollowed);
    if (!written)
        std::abort();
    const Result<QImage> read = LoadBitmap(g_outputPath);
    if (!read || read.Value().convertToFormat(QImage::Format_ARGB32) != picture.convertToFormat(QImage::Format_ARGB32))
        std::abort();
    return 0;
}
