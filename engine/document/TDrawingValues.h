// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/core/DrawingLimits.h"
#include "engine/core/Enums.h"
#include "engine/document/TDynamics.h"

#include <QColor>
#include <QString>

#include <cstdint>

namespace Zandrel {

// How a stroke follows the pointer and uses the text: the spacing mode, the
// tracking and smoothing of the Letters spacing, whether the text is used up
// or laid again from its start, and how the hand shapes each glyph.
struct TStrokeStyle {
    EnumSpacingMode spacingMode = EnumSpacingModeKerning;
    std::int32_t tracking = 0;
    std::int32_t smoothing = kDefaultSmoothing;
    bool repeatText = false;
    TDynamics dynamics{};
    bool operator==(const TStrokeStyle&) const = default;
};

// What the next glyphs are drawn with: the font, its size in points and colour,
// the spacing of the Kerning spacing, the two modes and the stroke's style. A
// project holds them, "Properties" shows and edits them, and a project file and
// the remembered settings keep them.
struct TDrawingValues {
    QString family;
    std::int32_t size = 14;
    QColor color = Qt::black;
    std::int32_t kerning = kMinKerning;
    EnumColorMode colorMode = EnumColorModeNormal;
    EnumLineMode lineMode = EnumLineModeNormal;
    TStrokeStyle stroke{};
    bool operator==(const TDrawingValues&) const = default;
};

// The kerning that choosing the family or the size gives: a third of the font's height, within its range.
std::int32_t DerivedKerning(const QString& family, std::int32_t size);
// A fresh project's values: the first installed family at 14 points in black, its derived kerning.
TDrawingValues DefaultDrawingValues();
// The values with every number within its range, and a mode or pen source that is none of them as the first.
TDrawingValues Limited(TDrawingValues values);

} // namespace Zandrel
