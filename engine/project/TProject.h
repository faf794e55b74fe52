// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/core/Enums.h"
#include "engine/document/TDocument.h"
#include "engine/document/TDrawingValues.h"
#include "engine/document/TLayingText.h"
#include "engine/document/TSymbol.h"
#include "engine/document/TView.h"
#include "engine/history/THistory.h"
#include "engine/layout/TStrokeLaying.h"
#include "engine/layout/TStrokeLayout.h"
#include "engine/paint/TPainting.h"
#include "platform/graphics/Font.h"
#include "platform/io/Bitmap.h"
#include "platform/Result.h"

#include <QBrush>
#include <QColor>
#include <QImage>
#include <QPoint>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <utility>
#include <vector>

namespace Zandrel {

class Graphics;
class TLayStep;

// A picture being worked on: its document (the canvas and the strokes), its view,
// its history, the drawing values and the text that the glyphs are laid with, and
// how it is painted.
class TProject {
public:
    // What the next glyph of the pending stroke starts from.
    using Continuation = TStrokeLayout::Continuation;

    // A project on a blank white canvas of |x| × |y| pixels, or why that canvas could not be made.
    static Result<std::unique_ptr<TProject>> CreateBlank(std::int32_t x, std::int32_t y);
    // A project whose canvas is the bitmap itself, with the default drawing values.
    explicit TProject(QImage bmp);
    ~TProject();
    TProject(const TProject&) = delete;
    TProject& operator=(const TProject&) = delete;

    // On a project with no history yet: takes the strokes, where the pending one goes
    // on and the view of a project as it was kept, and draws the glyph layers again.
    // New strokes take ids after the strokes' own.
    void Restore(Stroke pending, std::vector<Stroke> finished, const Continuation& continuation, const TView& view);
    Continuation GetContinuation() const;
    // The whole picture drawn glyph by glyph: the reference that Paint matches.
    void Draw(Graphics& g) const { m_painting.Draw(g); }
    // The same picture inside the area (drawing-area coordinates), from the painting's caches.
    void Paint(Graphics& g, const QRect& area);
    // After zooming out, parts of the picture are first shown from finer tiles halved,
    // and then drawn again from the glyphs, some at each call; the changed area says where.
    bool IsRefining() const { return m_painting.HasRoughTiles(); }
    void RefineSome() { m_painting.RefineSome(); }
    // The part of the drawing area that changed since the last call.
    QRect TakeChangedArea() { return m_painting.TakeChangedArea(); }
    // Moves the view by the offset, in drawing-area pixels.
    void Move(std::int32_t xOffset, std::int32_t yOffset);
    // Zooms the view keeping the canvas point under the anchor (drawing-area pixels) in place.
    void ZoomAbout(double zoom, QPoint anchor);
    // Zooms and moves the view so that the whole canvas shows, centred, in a drawing area of the size.
    void Fit(QSize drawingArea);
    const TView& GetView() const { return m_view; }
    // Writes the canvas; a project saved is no longer modified.
    Status Save(const QString& filename, ImageFileFormat format = ImageFileFormat::Jpeg);
    // Whether the picture may differ from the one made, opened or last saved: a step
    // was made, undone or redone since, and undo or redo did not lead back to it.
    bool IsModified() const { return !m_history.Stack()->isClean(); }
    // Work that is not in any saved file, though there is no step to undo: a picture recovered after a crash.
    void MarkModified() { m_history.Stack()->resetClean(); }
    // The picture is as the file just written keeps it.
    void MarkSaved() { m_history.Stack()->setClean(); }
    // Each of these that changes something is one step of the history. A project
    // with all the finished strokes it may have (ProjectLimits.h) finishes no more: why, instead.
    Status FinishArray();
    void CancelArray();
    void RemoveLastArray();
    // Draws the finished strokes into the canvas and forgets them; on failure both stay as they were.
    Status WriteArrays();

    // The brush's drag, as the drawing area reports the pointer or the pen: the
    // press, each move, the release. A drag lays along its path in the Letters
    // spacing and by the kerning otherwise, whichever the values said at its press;
    // the glyphs it lays are one step of the history. A project with all the glyphs
    // it may have lays none: why, instead; the drag goes on and ends as any other.
    Status Press(const TPenSample& sample);
    Status DragTo(const TPenSample& sample);
    Status Release(const TPenSample& sample);
    // What the drag is made of, for whoever drives it apart from the drawing area,
    // at drawing-area points: a glyph due at the point, whatever the kerning; the
    // Letters spacing's path started, extended and released (which ends the drag);
    // the pen's (or the pointer's) pressure, tilt and speed, which the dynamics
    // read, at the press and at each move. A pen's samples are also kept with the
    // glyphs laid after them (TSymbol::GetTrace), up to the points a project may hold.
    Status AddToArray(std::int32_t x, std::int32_t y);
    void StartPath(QPointF at);
    Status ExtendPath(QPointF at);
    Status EndPath(QPointF at);
    void StartPen(const TPenSample& sample);
    void MovePen(const TPenSample& sample);
    void EndDrag();
    // Called at each change a drag makes, each glyph it lays and its end: the
    // history hears of a drag only once, when it lays its first glyph.
    void SetOnDragChange(std::function<void()> changed) { m_dragChanged = std::move(changed); }
    QUndoStack* GetHistory() { return m_history.Stack(); }
    // The pixels the history keeps, and their bound.
    qint64 GetHistoryBytes() const { return m_history.Bytes(); }
    // The memory that the glyph layers' tiles take.
    qint64 GetLayerBytes() const { return m_painting.LayerBytes(); }
    void SetHistoryBound(qint64 bytes) { m_history.SetMaxBytes(bytes); }
    float GetOffsetFromLastPoint(std::int32_t x, std::int32_t y) const;
    static float GetAngle(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2);
    static float GetAngle(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2,
                          std::int32_t x3, std::int32_t y3);

    // The spacing of the Kerning spacing as the stroke being laid has it; each stroke starts from the kerning.
    float GetDistance() const { return m_laying.Layout().GetDistance(); }
    void SetDistance(float distance);
    const TDrawingValues& GetDrawingValues() const { return m_values; }
    // Takes the values, limited to their ranges, for the glyphs laid from now on; a
    // changed kerning is the spacing from now on. Tells the listener when they changed.
    void SetDrawingValues(const TDrawingValues& values);
    // Called after the drawing values changed, whoever changed them: a view of them listens.
    void SetOnDrawingValuesChanged(std::function<void()> changed) { m_valuesChanged = std::move(changed); }
    TLayingText& GetText() { return m_text; }
    const TLayingText& GetText() const { return m_text; }
    // Restarts the sequence that gives each new stroke its seed.
    void SetRandomSeed(std::uint32_t seed) { m_seeds.seed(~seed); }

    std::int32_t GetX() const { return m_view.GetOrigin().x(); }
    std::int32_t GetY() const { return m_view.GetOrigin().y(); }
    std::int32_t GetWidth() const { return m_width; }
    std::int32_t GetHeight() const { return m_height; }
    const QImage& GetBitmap() const { return m_document.Pixels(); }
    const Stroke& GetArray() const { return m_document.Pending(); }
    // Calls |visit| on every glyph in drawing order: the pending stroke under the finished ones.
    template <typename Visit>
    void ForEachGlyph(Visit&& visit) const
    {
        for (const TSymbol& glyph : GetArray())
            visit(glyph);
        for (const Stroke& stroke : GetArrayList())
            for (const TSymbol& glyph : stroke)
                visit(glyph);
    }
    const std::vector<Stroke>& GetArrayList() const { return m_document.Finished(); }
    // The glyphs of every stroke, pending and finished, and the points of their pens' traces.
    std::int64_t GetGlyphCount() const { return Counted().glyphs; }
    std::int64_t GetTracePointCount() const { return Counted().tracePoints; }
    // The pointer's events that the strokes keep to be laid again.
    std::int64_t GetStrokeEventCount() const { return Counted().events; }
    // The drag being drawn, once it laid glyphs that the pending stroke's source does
    // not hold until the drag ends; null when there is none.
    const TStrokeDrag* GetOpenDragSource() const
    {
        return m_dragOpen && m_openDrag && m_dragKept && !GetArray().empty() && GetArray().Source().known
                   ? &m_drag
                   : nullptr;
    }
    // The drawing values' font and brush, as the glyphs take them.
    const Font& GetFont() const { return m_font; }
    const QBrush& GetBrush() const { return m_brush; }
    // A pen moving without laying a glyph keeps no more samples than this until it lays one.
    static constexpr std::size_t kMaxTraceBetweenGlyphs = 65536;

    // For the history's steps: each changes the project through these and nothing else.
    TDocument& GetDocument() { return m_document; }
    // Draws the finished glyphs into the canvas through the context, from the caches where they can.
    void DrawFinished(Graphics& g, const std::vector<QRect>& inked) { m_painting.DrawFinished(g, inked); }
    void ExchangeContinuation(Continuation& other) { m_laying.Layout().ExchangeContinuation(other); }
    // The step that records the open drag was undone: the next glyph starts another.
    void DragUndone(const TLayStep& step);

private:
    TDocument::Count Counted() const
    {
        TDocument::Count count = m_document.PendingCount();
        count += m_document.FinishedCount();
        return count;
    }
    // Why no glyph is laid, when the project has all it may have.
    Status MayLay() const;
    QString TakeCharacter();
    // The character TakeCharacter gives next, left in its place.
    QString PeekCharacter() const;
    // The first glyph of a drag opens its step of the history.
    void OpenDrag();
    // A glyph is added to the pending stroke, with the pen's samples since the last one.
    void Append(TSymbol glyph);
    void Trace(const TPenSample& canvasSample);
    // The values a glyph laid now takes, with the spacing as it is.
    TDragValues CurrentValues() const;
    // The laying hears the event at the canvas point, and the pending stroke's source keeps it.
    void Hear(TStrokeEvent::Kind kind, const TPenSample& canvasSample);
    // The laying takes the values as they are now, and the drag's source keeps them.
    void ValuesChangedInDrag();
    // Lays the glyphs the laying has room for after an event that can lay them.
    Status LayDue();
    // The drag's source joins the pending stroke's, when it laid glyphs and the stroke may keep it.
    void CloseSourceDrag();
    // The pointer's and the pen's samples in canvas coordinates, at full precision.
    TPenSample ToCanvas(const TPenSample& sample) const;

    TView m_view;
    std::int32_t m_width;
    std::int32_t m_height;
    TDocument m_document;
    TDrawingValues m_values;
    // Resolved from the values when they are set.
    Font m_font;
    QBrush m_brush;
    std::function<void()> m_valuesChanged;
    TLayingText m_text;
    TStrokeLaying m_laying;
    // Gives each new stroke its seed.
    std::mt19937 m_seeds{std::random_device{}()};
    std::uint64_t m_lastStrokeId = 0;
    // The open drag: whether it goes along its path, what it heard so far and
    // whether its stroke may keep that (ProjectLimits.h).
    bool m_dragOpen = false;
    bool m_dragAlongPath = false;
    bool m_dragKept = true;
    TStrokeDrag m_drag;
    // The pen's samples since the last glyph was laid, and when the drag was pressed.
    TPenTrace m_trace;
    std::int64_t m_pressTime = 0;
    TPainting m_painting{m_document, m_view};
    TLayStep* m_openDrag = nullptr;
    std::function<void()> m_dragChanged;
    THistory m_history;
};

} // namespace Zandrel
