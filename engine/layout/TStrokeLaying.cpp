// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/layout/TStrokeLaying.h"

#include "engine/core/ProjectLimits.h"

#include <QtMath>

#include <algorithm>
#include <cmath>
#include <utility>

namespace Zandrel {

namespace {

// Each coordinate is clamped on its own, so a point outside moves to the nearest one in the square
// that kMaxCoordinate spans around the origin.
QPoint Within(QPoint at)
{
    const auto within = [](int value) { return int(std::clamp<std::int64_t>(value, -kMaxCoordinate, kMaxCoordinate)); };
    return QPoint(within(at.x()), within(at.y()));
}

// A half rounds up, as the view rounds a point to the canvas's pixels; however far
// the pointer went, the point stays where integers hold it.
int Rounded(double value)
{
    // The bound comes before the cast, because converting a double that int cannot hold is
    // undefined.
    const double bounded = std::clamp(value, -double(1 << 30), double(1 << 30));
    // With floor, 2.5 becomes 3 and -2.5 becomes -2, where std::round would give -3.
    return static_cast<int>(std::floor(bounded + 0.5));
}

// The characters of a kept drag, in the order its glyphs took them.
class KeptCharacters : public TStrokeLaying::Characters {
public:
    explicit KeptCharacters(const std::vector<QString>& characters) : m_characters(characters) {}
    QString Peek() const override { return m_next < m_characters.size() ? m_characters[m_next] : QString(); }
    // There is no bounds check: the caller must have seen a non-empty Peek first, as Next does
    // before it gives a plan. An empty entry in the list stops the laying there, since nothing
    // then takes it.
    QString Take() override { return m_characters[m_next++]; }

private:
    // Held by reference, so the list must outlive this object.
    const std::vector<QString>& m_characters;
    std::size_t m_next = 0;
};

} // namespace

// The layout's last point, gradient colour and size factor stay as they are, so a later drag of
// the same stroke goes on from its last glyph. The seed is just stored; Lay hands it to the layout
// with the first glyph.
void TStrokeLaying::BeginDrag(const TDragValues& values, double zoom, std::uint32_t seed)
{
    UseValues(values);
    m_zoom = zoom;
    m_seed = seed;
    m_due.reset();
    m_alongPath = false;
}

void TStrokeLaying::UseValues(const TDragValues& values)
{
    m_values = values.values;
    m_layout.SetDistance(values.distance);
}

bool TStrokeLaying::Lays(TStrokeEvent::Kind kind)
{
    using Kind = TStrokeEvent::Kind;
    return kind == Kind::LayAt || kind == Kind::PathMove || kind == Kind::PathEnd;
}

// Scaled by the zoom, the speed is that of the hand on screen: 10 canvas pixels at zoom 2 count as
// 20.
TPenSample TStrokeLaying::OnScreen(const TPenSample& sample) const
{
    TPenSample screen = sample;
    screen.at = sample.at * m_zoom;
    return screen;
}

void TStrokeLaying::Hear(const TStrokeEvent& event)
{
    using Kind = TStrokeEvent::Kind;
    const QPointF at = event.sample.at;
    switch (event.kind) {
    case Kind::PenStart:
        m_pen.Start(OnScreen(event.sample));
        break;
    case Kind::PenMove:
        m_pen.Move(OnScreen(event.sample));
        break;
    case Kind::LayAt:
        // Stays set until Lay or BeginDrag clears it, so one LayAt gives at most one Kerning
        // glyph.
        m_due = KerningPoint(at);
        break;
    case Kind::PathStart:
        m_letters.Start(at, m_values.stroke.tracking, m_values.stroke.smoothing);
        m_alongPath = true;
        break;
    case Kind::PathMove:
        m_letters.MoveTo(at);
        break;
    case Kind::PathEnd:
        m_letters.Release(at);
        break;
    case Kind::Values:
        break;
    }
}

QPoint TStrokeLaying::KerningPoint(QPointF at)
{
    return QPoint(Rounded(at.x()), Rounded(at.y()));
}

// The comparison is strict and uses whole pixels: at spacing 10, a point 8 across and 6 down is
// exactly 10 away and not due, while 8 across and 7 down is.
bool TStrokeLaying::IsDue(QPointF at) const
{
    return m_layout.OffsetFrom(KerningPoint(at)) > m_layout.GetDistance();
}

Font TStrokeLaying::CurrentFont() const
{
    return Font(m_values.family, static_cast<float>(m_values.size));
}

// The layout is a parameter because Next may pass a copy that already has the new stroke's seed,
// which m_layout gets only in Lay.
TGlyphVariation TStrokeLaying::VaryNext(const TStrokeLayout& layout, std::size_t count) const
{
    if (m_values.stroke.dynamics.IsOff())
        return TGlyphVariation();
    return Vary(m_values.stroke.dynamics, m_pen, layout.GetContinuation().seed, count);
}

std::optional<TStrokeLaying::Plan> TStrokeLaying::Next(const Characters& characters, const Stroke& glyphs) const
{
    const QString text = characters.Peek();
    if (text.isEmpty())
        return std::nullopt;
    // A due point comes before the path. Its variation is left at the default here, as Lay works
    // it out itself when the plan has no placement.
    if (m_due)
        return Plan{*m_due, std::nullopt, TGlyphVariation()};
    if (!m_alongPath)
        return std::nullopt;
    const std::size_t count = glyphs.size();
    // A new stroke's first glyph is measured as the stroke would start, but the
    // stroke starts only once the glyph is laid.
    std::optional<TStrokeLayout> starting;
    if (count == 0) {
        starting = m_layout;
        starting->StartStroke(m_values.color, float(m_values.kerning), m_seed);
    }
    const TStrokeLayout& measuring = starting ? *starting : m_layout;
    // The glyph is spaced at the size the dynamics give it.
    const TGlyphVariation variation = VaryNext(measuring, count);
    // Peeked, not taken: the size factor must not advance for a glyph that may not be laid.
    // NextFont in Lay then arrives at the same font.
    const Font font = measuring.PeekFont(m_values.lineMode, std::int32_t(count), CurrentFont(), m_values.size);
    const std::optional<TLetterSpacing::Placement> place = m_letters.Next(text, Zandrel::Varied(font, variation));
    if (!place)
        return std::nullopt;
    return Plan{place->anchor.toPoint(), place, variation};
}

// The plan must come from Next with the same glyphs and characters and no event heard in between,
// or the character taken and the font would differ from those measured.
TStrokeLaying::Laid TStrokeLaying::Lay(const Plan& plan, Characters& characters, const Stroke& glyphs)
{
    const std::size_t count = glyphs.size();
    // Must precede the brush, font and variation below, which read the colour, size factor and
    // seed it sets.
    if (count == 0)
        m_layout.StartStroke(m_values.color, float(m_values.kerning), m_seed);
    float angle = 0.0f;
    std::optional<float> turnBefore;
    if (!plan.place) {
        // Glyphs turn along the path, not along where the dynamics moved them.
        const QPoint at = plan.at;
        if (count == 1) {
            const TSymbol& only = glyphs[0];
            const QPoint from = only.PathPoint();
            // Negated, because GetAngle counts counter-clockwise and glyphs turn clockwise: a
            // point straight below gives 270, so -270, which is a quarter turn clockwise.
            angle = -TStrokeLayout::GetAngle(from.x(), from.y(), at.x(), at.y());
            turnBefore = angle + only.GetTurn();
        } else if (count > 1) {
            const TSymbol& last = glyphs[count - 1];
            const QPoint before = glyphs[count - 2].PathPoint();
            const QPoint lastAt = last.PathPoint();
            // The previous glyph follows the chord between its neighbours. For path points (0,0),
            // (10,0) and (10,10) it gets -315, or 45° clockwise, while the new glyph gets -270.
            // Its own turn is added again, as MakeGlyph did.
            turnBefore = -TStrokeLayout::GetAngle(before.x(), before.y(), lastAt.x(), lastAt.y(), at.x(), at.y()) +
                         last.GetTurn();
            angle = -TStrokeLayout::GetAngle(lastAt.x(), lastAt.y(), at.x(), at.y());
        }
    }
    QString character = characters.Take();
    QBrush brush = m_layout.NextBrush(m_values.colorMode, QBrush(m_values.color), count);
    const Font font = m_layout.NextFont(m_values.lineMode, std::int32_t(count), CurrentFont(), m_values.size);
    TSymbol glyph = [&] {
        if (!plan.place)
            return MakeGlyph(std::move(character), plan.at, angle, std::move(brush), font, VaryNext(m_layout, count));
        // Told before the next line moves the character away, and with the variation Next measured
        // with, so that the spacing matches the glyph drawn.
        m_letters.Laid(character, Zandrel::Varied(font, plan.variation), *plan.place);
        return MakeGlyph(std::move(character), plan.at, plan.place->angle, std::move(brush), font, plan.variation);
    }();
    m_due.reset();
    // The spacing to the next glyph is measured from the path, not from where the variation put
    // this one.
    m_layout.Laid(glyph.PathPoint());
    return Laid{std::move(glyph), turnBefore};
}

TSymbol TStrokeLaying::MakeGlyph(QString character, QPoint at, float angle, QBrush brush, const Font& font,
                                 const TGlyphVariation& variation)
{
    // The path's angle without the variation's turn, so the glyph shifts square to the path: at
    // angle 0 an across of 10 moves it 10 up.
    const double radians = qDegreesToRadians(double(angle));
    // However far from the canvas the pointer goes, the glyph and its path stay where a project file keeps them.
    const QPoint path = Within(at);
    // To the left of the glyph's direction on screen, where y grows downward.
    const QPoint placed = Within(QPoint(path.x() + qRound(variation.across * std::sin(radians)),
                                        path.y() + qRound(-variation.across * std::cos(radians))));
    if (variation.opacity != 1.0 || variation.hue != 0.0 || variation.lightness != 0.0)
        brush = QBrush(Zandrel::Varied(brush.color(), variation));
    TSymbol glyph(std::move(character), placed.x(), placed.y(), angle + variation.turn, std::move(brush),
                  Zandrel::Varied(font, variation));
    // The shift is kept as it came out after rounding and clamping, so taking it from the glyph's
    // position gives back the exact path point.
    glyph.KeepVariation(variation.turn, placed - path);
    return glyph;
}

// One TStrokeLaying serves all drags, so gradient, sizes and spacing origin carry over from one to
// the next.
Stroke LayStroke(const TStrokeSource& source)
{
    Stroke glyphs;
    TStrokeLaying laying;
    for (const TStrokeDrag& drag : source.drags) {
        if (drag.values.empty())
            continue;
        laying.BeginDrag(drag.values.front(), drag.zoom, source.seed);
        KeptCharacters characters(drag.characters);
        for (const TStrokeEvent& event : drag.events) {
            if (event.kind == TStrokeEvent::Kind::Values) {
                // An index past the list leaves the current values in force.
                if (event.index < drag.values.size())
                    laying.UseValues(drag.values[event.index]);
                continue;
            }
            laying.Hear(event);
            if (!TStrokeLaying::Lays(event.kind))
                continue;
            while (const std::optional<TStrokeLaying::Plan> plan = laying.Next(characters, glyphs)) {
                TStrokeLaying::Laid laid = laying.Lay(*plan, characters, glyphs);
                // Must come before push_back, while back() is still the previous glyph. Lay gives
                // this angle only when there is one.
                if (laid.turnBefore)
                    glyphs.back().SetAngle(*laid.turnBefore);
                glyphs.push_back(std::move(laid.glyph));
            }
        }
    }
    return glyphs;
}

} // namespace Zandrel
