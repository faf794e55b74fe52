// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/document/TStrokeSource.h"
#include "engine/document/TSymbol.h"
#include "engine/layout/TGlyphVariation.h"
#include "engine/layout/TLetterSpacing.h"
#include "engine/layout/TPenReading.h"
#include "engine/layout/TStrokeLayout.h"

#include <QPoint>
#include <QPointF>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <optional>

namespace Zandrel {

// How a stroke's glyphs are laid from what the hand does: both spacings, the
// size and colour modes, the dynamics and which glyphs may still turn. It hears
// canvas points, one event at a time, and nothing else: the same events with the
// same values, seed and characters lay the same glyphs, so drawing live and laying
// a kept stroke again are one and the same (LayStroke).
class TStrokeLaying {
public:
    // Where the characters a stroke's glyphs take come from.
    class Characters {
    public:
        virtual ~Characters() = default;
        // The character Take gives next, left in its place; empty when there is none.
        virtual QString Peek() const = 0;
        virtual QString Take() = 0;
    };
    // A glyph measured and placed, not laid yet: the project may still refuse it.
    struct Plan {
        QPoint at;
        std::optional<TLetterSpacing::Placement> place;
        TGlyphVariation variation;
    };
    // A laid glyph, and the angle the glyph before it turns to now that it knows where the stroke goes.
    struct Laid {
        TSymbol glyph;
        std::optional<float> turnBefore;
    };
    // The last glyphs of a stroke still turn as the stroke goes on; those before them never again.
    static constexpr std::size_t kTurningGlyphs = 2;

    TStrokeLaying() : m_layout(10.0f) {}

    // A drag starts with the values at the zoom; a stroke that has no glyph yet takes
    // the seed once it lays its first.
    void BeginDrag(const TDragValues& values, double zoom, std::uint32_t seed);
    void UseValues(const TDragValues& values);
    const TDrawingValues& GetValues() const { return m_values; }
    // Hears the event; the drag's later glyphs depend on it. Values events carry their values apart.
    void Hear(const TStrokeEvent& event);
    // After a LayAt, PathMove or PathEnd event: the next glyph the stroke's glyphs
    // so far leave room for, if any, and then laying it. The characters' next one
    // is measured by Next and taken by Lay.
    std::optional<Plan> Next(const Characters& characters, const Stroke& glyphs) const;
    Laid Lay(const Plan& plan, Characters& characters, const Stroke& glyphs);
    // Whether the event can lay glyphs.
    static bool Lays(TStrokeEvent::Kind kind);
    // The Kerning spacing's rule: whether a drag's move to the canvas point lays a glyph.
    bool IsDue(QPointF at) const;
    // The canvas point a Kerning glyph is laid at for a point the pointer reports.
    static QPoint KerningPoint(QPointF at);

    TStrokeLayout& Layout() { return m_layout; }
    const TStrokeLayout& Layout() const { return m_layout; }
    // The pen's reading now, in screen units, for what else the hand shapes.
    const TPenReading& Pen() const { return m_pen; }

private:
    Font CurrentFont() const;
    TGlyphVariation VaryNext(const TStrokeLayout& layout, std::size_t count) const;
    // A glyph laid at the path's point and direction, as the variation moves, turns, sizes and colours it.
    static TSymbol MakeGlyph(QString character, QPoint at, float angle, QBrush brush, const Font& font,
                             const TGlyphVariation& variation);
    TPenSample OnScreen(const TPenSample& sample) const;

    TDrawingValues m_values{};
    double m_zoom = 1.0;
    std::uint32_t m_seed = 0;
    TStrokeLayout m_layout;
    TLetterSpacing m_letters;
    TPenReading m_pen;
    std::optional<QPoint> m_due;
    bool m_alongPath = false;
};

// The glyphs that the stroke's source lays: exactly those that drawing it laid.
Stroke LayStroke(const TStrokeSource& source);

} // namespace Zandrel
