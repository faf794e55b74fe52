#pragma once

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

    // Writes the file atomically, every write checked.
    static Status Save(TProject& project, const QString& fileName, Format format, Glyphs glyphs);
};

} // namespace Zandrel
