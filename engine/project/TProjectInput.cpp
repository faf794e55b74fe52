// SPDX-License-Identifier: GPL-3.0-or-later
// The project's drags: what the pointer and the pen report becomes canvas points
// here, once, and the stroke laying lays the glyphs from them, keeping with the
// pending stroke what it heard, so that the stroke can be laid again.
#include "engine/core/ProjectLimits.h"
#include "engine/project/TLayStep.h"
#include "engine/project/TProject.h"

#include <QCoreApplication>

#include <algorithm>
#include <utility>

namespace Zandrel {

namespace {

// Samples arrive in view coordinates, become canvas points and are heard as stroke events; LayDue
// then fetches the glyphs that those events made due. Press, DragTo and Release drive a whole
// drag, while AddToArray and the path methods feed the same route with bare places. Two states
// describe a drag: m_dragOpen is set by the first event heard, m_openDrag points at the history
// step and is set only when a glyph is about to be laid. EndDrag closes both.
struct Messages {
    Q_DECLARE_TR_FUNCTIONS(TProject)
};

// The characters a live drag takes: the text, "*" once it is used up.
class TextCharacters : public TStrokeLaying::Characters {
public:
    TextCharacters(TLayingText& text, bool repeat) : m_text(text), m_repeat(repeat) {}
    QString Peek() const override
    {
        const QString character = m_text.PeekCharacter(m_repeat);
        return character.isEmpty() ? QStringLiteral("*") : character;
    }
    QString Take() override
    {
        if (m_repeat) {
            QString character = m_text.ReadCharacter();
            return character.isEmpty() ? QStringLiteral("*") : character;
        }
        // Without repeat a used-up text gives "*" for every further glyph, so the drag goes on
        // laying.
        if (m_text.GetCharacterCount() > 0)
            return m_text.TakeCharacter();
        return QStringLiteral("*");
    }

private:
    TLayingText& m_text;
    bool m_repeat;
};

// A point that only places: no time, pressure or tilt.
TPenSample At(QPointF at)
{
    TPenSample sample;
    sample.at = at;
    return sample;
}

} // namespace

TPenSample TProject::ToCanvas(const TPenSample& sample) const
{
    TPenSample canvas = sample;
    canvas.at = m_view.ToCanvasF(sample.at);
    return canvas;
}

TDragValues TProject::CurrentValues() const
{
    return TDragValues{m_values, GetDistance()};
}

void TProject::SetDistance(float distance)
{
    m_laying.Layout().SetDistance(distance);
    // Hear compares only m_values with what the laying holds, so a new distance has to be passed
    // on here.
    if (m_dragOpen)
        ValuesChangedInDrag();
}

void TProject::ValuesChangedInDrag()
{
    const TDragValues values = CurrentValues();
    m_laying.UseValues(values);
    if (!m_dragKept)
        return;
    m_drag.values.push_back(values);
    // The event carries the index of the values just added. The drag began with values at index 0,
    // so its first change is number 1.
    m_drag.events.push_back(TStrokeEvent{TStrokeEvent::Kind::Values, {}, std::uint32_t(m_drag.values.size() - 1)});
}

void TProject::Hear(TStrokeEvent::Kind kind, const TPenSample& canvasSample)
{
    if (!m_dragOpen) {
        m_dragOpen = true;
        m_dragKept = true;
        m_drag = TStrokeDrag{{CurrentValues()}, m_view.GetZoom(), {}, {}};
        // A seed is drawn only while no glyph is pending; a drag that continues a pending stroke
        // passes 0 and leaves m_seeds untouched.
        m_laying.BeginDrag(m_drag.values.front(), m_drag.zoom, GetArray().empty() ? std::uint32_t(m_seeds()) : 0u);
    } else if (m_laying.GetValues() != m_values) {
        // Values changed within the drag: its later glyphs take them.
        ValuesChangedInDrag();
    }
    const TStrokeEvent event{kind, canvasSample, 0};
    m_laying.Hear(event);
    if (!m_dragKept)
        return;
    m_drag.events.push_back(event);
    if (GetStrokeEventCount() + std::int64_t(m_drag.events.size()) > kMaxStrokeEvents) {
        // Past what a project keeps, the stroke keeps only its glyphs.
        m_dragKept = false;
        // m_dragOpen stays set, so later events still reach the laying; CloseSourceDrag reads the
        // cleared m_dragKept at the end.
        m_drag = TStrokeDrag();
    }
}

Status TProject::LayDue()
{
    TextCharacters characters(m_text, m_values.stroke.repeatText);
    while (const std::optional<TStrokeLaying::Plan> plan = m_laying.Next(characters, GetArray())) {
        // Asked again for each glyph, ahead of OpenDrag: a refusal at the first one leaves no
        // empty step in the history, and a later one keeps the glyphs already laid.
        if (Status may = MayLay(); !may)
            return may;
        OpenDrag();
        // Read before Append below, which ends the emptiness that marks a stroke's first glyph.
        const bool first = GetArray().empty();
        TStrokeLaying::Laid laid = m_laying.Lay(*plan, characters, GetArray());
        m_drag.characters.push_back(laid.glyph.GetSymbol());
        if (first)
            m_document.SetPendingSource(TStrokeSource{m_laying.Layout().GetContinuation().seed, {}, true},
                                        ++m_lastStrokeId);
        // This turns the glyph before the new one, so it must run ahead of Append, while that
        // glyph is still at size() - 1.
        if (laid.turnBefore)
            m_document.TurnPending(GetArray().size() - 1, *laid.turnBefore);
        Append(std::move(laid.glyph));
    }
    return {};
}

void TProject::CloseSourceDrag()
{
    // The exchange stands first so that the flag falls whatever the other tests say. A drag that
    // laid no glyph has no step and adds nothing to the source.
    if (!std::exchange(m_dragOpen, false) || !m_openDrag || GetArray().empty() || !GetArray().Source().known)
        return;
    if (!m_dragKept) {
        m_document.ForgetPendingSource();
        return;
    }
    m_document.AddPendingDrag(std::exchange(m_drag, TStrokeDrag()));
}

Status TProject::Press(const TPenSample& sample)
{
    // Ends a drag whose release never came. It also clears m_dragAlongPath, so it must precede the
    // choice below, which then holds until the drag ends.
    EndDrag();
    StartPen(sample);
    m_dragAlongPath = m_values.stroke.spacingMode == EnumSpacingModeLetters;
    if (m_dragAlongPath) {
        StartPath(sample.at);
        return {};
    }
    Hear(TStrokeEvent::Kind::LayAt, ToCanvas(sample));
    return LayDue();
}

Status TProject::DragTo(const TPenSample& sample)
{
    // After a release or an undo within the drag, further moves stop here; otherwise Hear would
    // open a new drag for them.
    if (!m_dragOpen)
        return {};
    MovePen(sample);
    if (m_dragAlongPath)
        return ExtendPath(sample.at);
    const TPenSample canvas = ToCanvas(sample);
    // MovePen has already heard the sample, so the pen's way includes moves that lay no glyph.
    if (!m_laying.IsDue(canvas.at))
        return {};
    Hear(TStrokeEvent::Kind::LayAt, canvas);
    return LayDue();
}

Status TProject::Release(const TPenSample& sample)
{
    Status laid;
    if (m_dragOpen && std::exchange(m_dragAlongPath, false))
        laid = EndPath(sample.at);
    // After EndPath this finds no open step and reports no second change; for the other spacing
    // modes it is the call that ends the drag.
    EndDrag();
    return laid;
}

Status TProject::AddToArray(std::int32_t x, std::int32_t y)
{
    // The drag stays open afterwards, so successive calls share one history step until EndDrag.
    Hear(TStrokeEvent::Kind::LayAt, ToCanvas(At(QPointF(x, y))));
    return LayDue();
}

void TProject::StartPath(QPointF at)
{
    Hear(TStrokeEvent::Kind::PathStart, ToCanvas(At(at)));
}

Status TProject::ExtendPath(QPointF at)
{
    Hear(TStrokeEvent::Kind::PathMove, ToCanvas(At(at)));
    return LayDue();
}

Status TProject::EndPath(QPointF at)
{
    Hear(TStrokeEvent::Kind::PathEnd, ToCanvas(At(at)));
    Status laid = LayDue();
    EndDrag();
    return laid;
}

void TProject::StartPen(const TPenSample& sample)
{
    const TPenSample canvas = ToCanvas(sample);
    Hear(TStrokeEvent::Kind::PenStart, canvas);
    m_trace.clear();
    // Set before Trace, which stores times relative to the press: pressed at 1000, a sample at
    // 1250 is kept as 250, and one at 990 as 0.
    m_pressTime = sample.time;
    Trace(canvas);
}

void TProject::MovePen(const TPenSample& sample)
{
    const TPenSample canvas = ToCanvas(sample);
    Hear(TStrokeEvent::Kind::PenMove, canvas);
    Trace(canvas);
}

void TProject::Trace(const TPenSample& canvasSample)
{
    // A mouse reports nothing that the glyphs' own places do not keep.
    if ((!canvasSample.pressure && !canvasSample.tilt) || m_trace.size() >= kMaxTraceBetweenGlyphs ||
        GetTracePointCount() + std::int64_t(m_trace.size()) >= kMaxTracePoints)
        return;
    using Point = TPenTracePoint;
    const QPointF at = canvasSample.at * Point::kPerPixel;
    const QPointF tilt = canvasSample.tilt.value_or(QPointF()) * Point::kPerDegree;
    const auto within = [](double value, double bound) { return std::clamp(value, -bound, bound); };
    const double pressure = std::clamp(canvasSample.pressure.value_or(0.0), 0.0, 1.0) * Point::kPressureUnits;
    // Values are bounded before they are rounded and narrowed, so none can overflow its integer.
    m_trace.push_back(Point{std::int32_t(qRound(within(at.x(), kMaxTraceCoordinate))),
                            std::int32_t(qRound(within(at.y(), kMaxTraceCoordinate))),
                            std::int32_t(std::clamp<std::int64_t>(canvasSample.time - m_pressTime, 0, INT32_MAX)),
                            std::int16_t(qRound(pressure)), std::int16_t(qRound(within(tilt.x(), Point::kMaxTilt))),
                            std::int16_t(qRound(within(tilt.y(), Point::kMaxTilt)))});
}

void TProject::Append(TSymbol glyph)
{
    // The glyph takes the points gathered since the one before it, and the count between glyphs
    // starts again from zero.
    glyph.SetTrace(std::exchange(m_trace, TPenTrace()));
    m_openDrag->Append(std::move(glyph));
    if (m_dragChanged)
        m_dragChanged();
}

void TProject::EndDrag()
{
    // The pen's way after the drag's last glyph stays with that glyph.
    if (m_openDrag && !m_trace.empty() && !GetArray().empty())
        m_document.AddToLastTrace(m_trace);
    m_trace.clear();
    // Needs m_openDrag still set, or the drag's events would be dropped instead of joining the
    // stroke's source.
    CloseSourceDrag();
    m_drag = TStrokeDrag();
    m_dragAlongPath = false;
    if (!std::exchange(m_openDrag, nullptr))
        return;
    // The step was recorded before it held any glyph, so the history's bound is applied again now
    // that it is full.
    m_history.KeepWithinBound();
    if (m_dragChanged)
        m_dragChanged();
}

void TProject::OpenDrag()
{
    if (m_openDrag)
        return;
    auto step = std::make_shared<TLayStep>(*this);
    // A plain pointer: the history shares ownership of the step, and DragUndone clears the pointer
    // when this step is undone.
    m_openDrag = step.get();
    m_history.Record(std::move(step), Messages::tr("Draw"));
}

void TProject::DragUndone(const TLayStep& step)
{
    if (m_openDrag != &step)
        return;
    // What the drag heard so far goes with its glyphs; the rest of the drag lays none,
    // since what it lays would follow a path its stroke no longer keeps.
    CloseSourceDrag();
    // Cleared only after CloseSourceDrag, which tests it.
    m_openDrag = nullptr;
}

float TProject::GetOffsetFromLastPoint(std::int32_t x, std::int32_t y) const
{
    return m_laying.Layout().OffsetFrom(m_view.ToCanvas(QPoint(x, y)));
}

} // namespace Zandrel
