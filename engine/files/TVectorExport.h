// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/files/TProjectFile.h"
#include "platform/Progress.h"
#include "platform/Result.h"

#include <QString>

namespace Zandrel {

class TProject;

// The picture as a vector file: the canvas embedded as a lossless image at its
// size, then every glyph, pending ones under finished ones as on screen, as a
// filled outline or as text in its font, at its exact place, angle, size and colour.
class TVectorExport {
public:
    enum class Format { Svg, Pdf };
    enum class Glyphs { Outlines, Text };

    // Writes the file atomically, every write checked, from any thread, telling the
    // progress as the canvas and the glyphs are written; told to stop, it leaves the
    // file there as it was and says it was cancelled.
    static Status Write(const TProjectFile::Snapshot& picture, const QString& fileName, Format format, Glyphs glyphs,
                        const Progress& progress = {});
    // The same of the project as it is now.
    static Status Save(TProject& project, const QString& fileName, Format format, Glyphs glyphs);
};

} // namespace Zandrel
