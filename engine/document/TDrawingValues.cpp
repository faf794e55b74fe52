// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/document/TDrawingValues.h"

#include "platform/graphics/Font.h"
#include "platform/graphics/FontFamilies.h"

#include <algorithm>

namespace Zandrel {

// Works out the values a fresh project draws with, and forces values from elsewhere into range.
// Kerning comes from the font's height by whole-number division before the clamp, so a height of
// 22 gives 7.
std::int32_t DerivedKerning(const QString& family, std::int32_t size)
{
    return std::clamp(Font(family, float(size)).GetHeight() / 3, kMinKerning, kMaxKerning);
}

TDrawingValues DefaultDrawingValues()
{
    TDrawingValues values;
    const QStringList families = InstalledFamilies();
    if (!families.isEmpty())
        values.family = families.front();
    // Needs the family chosen above; with no family installed, the kerning is measured with an
    // empty family name.
    values.kerning = DerivedKerning(values.family, values.size);
    return values;
}

TDrawingValues Limited(TDrawingValues values)
{
    values.size = std::clamp(values.size, kMinFontSize, kMaxFontSize);
    // Only clamped, not derived again from the size, so a kerning set by hand survives.
    values.kerning = std::clamp(values.kerning, kMinKerning, kMaxKerning);
    if (!IsColorMode(values.colorMode))
        values.colorMode = EnumColorModeNormal;
    if (!IsLineMode(values.lineMode))
        values.lineMode = EnumLineModeNormal;
    TStrokeStyle& stroke = values.stroke;
    if (!IsSpacingMode(stroke.spacingMode))
        stroke.spacingMode = EnumSpacingModeKerning;
    stroke.tracking = std::clamp(stroke.tracking, kMinTracking, kMaxTracking);
    stroke.smoothing = std::clamp(stroke.smoothing, kMinSmoothing, kMaxSmoothing);
    // The member pointers let one loop serve both responses, each with its own range: a minimum of
    // 0 becomes 1 for size but stays 0 for opacity.
    for (const TDynamicsResponseField& field : kDynamicsResponses) {
        TDynamics::Response& response = stroke.dynamics.*field.response;
        if (!IsPenSource(response.source))
            response.source = EnumPenSourceNone;
        // The two ends are clamped separately, so their order is left as given.
        response.minimum = std::clamp(response.minimum, field.min, field.max);
        response.maximum = std::clamp(response.maximum, field.min, field.max);
        response.curve = std::clamp(response.curve, kMinCurve, kMaxCurve);
    }
    // An angle jitter of 270 becomes 180, and a negative one 0.
    for (const TDynamicsField& field : kDynamicsJitters)
        stroke.dynamics.*field.value = std::clamp(stroke.dynamics.*field.value, field.min, field.max);
    return values;
}

} // namespace Zandrel
