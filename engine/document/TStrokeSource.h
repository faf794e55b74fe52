// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/core/PenSample.h"
#include "engine/document/TDrawingValues.h"

#include <QPointF>
#include <QString>

#include <cstdint>
#include <vector>

namespace Zandrel {

// One thing the hand did during a drag, as the layout heard it, in canvas
// coordinates at full precision: laying the stroke again hears the same.
struct TStrokeEvent {
    enum class Kind : std::uint8_t {
        // The pen or pointer pressed, or moved: what the dynamics read.
        PenStart,
        PenMove,
        // A glyph is due at the point, spaced by the kerning.
        LayAt,
        // The path the Letters spacing lays along starts, goes on, is released.
        PathStart,
        PathMove,
        PathEnd,
        // The drawing values changed to the drag's values at |index|.
        Values,
    };
    Kind kind = Kind::PenMove;
    // The canvas point, the device's time and its pressure and tilt, where it reports them.
    TPenSample sample;
    std::uint32_t index = 0;
};

// The drawing values a drag lays with, and the spacing the pointer must then
// cover in the Kerning spacing (the size modes change it as they lay).
struct TDragValues {
    TDrawingValues values;
    float distance = 0.0f;
    bool operator==(const TDragValues&) const = default;
};

// One press-drag-release of a stroke: the values it started with and any it
// changed to, the zoom it was drawn at (the dynamics read the hand's speed on
// screen), what it heard, and the characters its glyphs took, in order.
struct TStrokeDrag {
    std::vector<TDragValues> values;
    double zoom = 1.0;
    std::vector<TStrokeEvent> events;
    std::vector<QString> characters;
};

// What made a stroke: its seed, which its random colours and variation draw from,
// and its drags. A stroke whose source is unknown (from an older file, or past the
// samples a project keeps) has none: its glyphs are all there is of it.
struct TStrokeSource {
    std::uint32_t seed = 0;
    std::vector<TStrokeDrag> drags;
    bool known = true;
    std::int64_t EventCount() const
    {
        std::int64_t count = 0;
        for (const TStrokeDrag& drag : drags)
            count += std::int64_t(drag.events.size());
        return count;
    }
};

} // namespace Zandrel
