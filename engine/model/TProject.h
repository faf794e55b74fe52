#pragma once

#include "engine/history/THistory.h"
#include "engine/layout/TStrokeLayout.h"
#include "engine/model/Enums.h"
#include "engine/model/TSymbol.h"
#include "engine/model/TToolWindows.h"
#include "engine/model/TView.h"
#include "engine/paint/TCanvasLevels.h"
#include "engine/paint/TGlyphLayer.h"
#include "engine/paint/TViewCache.h"
#include "platform/graphics/Font.h"
#include "platform/io/Bitmap.h"
#include "platform/Result.h"

#include <QBrush>
#include <QColor>
#include <QImage>
#include <QPoint>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace Zandrel {

class Graphics;
class TLayStep;

using Stroke = std::vector<TSymbol>;

// The one model object: the canvas, its view, the pending and finished
// strokes, their history, the drawing settings and the two tool windows that supply them.
class TProject {
public:
    // What the next glyph of the pending stroke starts from.
    using Continuation = TStrokeLayout::Continuation;
    // For a finished stroke, the finished layer's tiles as they were before it was drawn, while known.
    using TilesUnder = std::weak_ptr<const TGlyphLayer::Tiles>;
    // The gray that the drawing area shows beside the canvas.
    static inline const QColor kBackground{128, 128, 128};

    // A project on a blank white canvas of |x| × |y| pixels, or why that canvas could not be made.
    static Result<std::unique_ptr<TProject>> CreateBlank(std::int32_t x, std::int32_t y);
    // A project whose canvas is the bitmap itself. Creates and shows the tool windows.
    explicit TProject(QImage bmp);
    ~TProject();
    TProject(const TProject&) = delete;
    TProject& operator=(const TProject&) = delete;

    // On a project with no history yet: takes the strokes, where the pending one goes
    // on and the view of a project as it was kept, and draws the glyph layers again.
    void Restore(Stroke pending, std::vector<Stroke> finished, const Continuation& continuation, const TView& view);
    Continuation GetContinuation() const;
    // Closes the settings window, then the text window.
    void Close();
    // The whole picture drawn glyph by glyph: the reference that Paint matches. On a
    // context of several device pixels per unit, glyphs are drawn at device resolution
    // and the canvas origin lands on the device pixel nearest the view offset. Zoomed
    // away from the glyph layers' resolution, glyphs are rasterised at that resolution
    // and scaled, as the layers are.
    void Draw(Graphics& g);
    // The same picture inside the area (drawing-area coordinates), from glyphs
    // rasterised once, at the layers' resolution: all finished ones and the pending
    // ones that can no longer turn.
    void Paint(Graphics& g, const QRect& area);
    // The part of the drawing area that laying glyphs changed since the last call.
    QRect TakeChangedArea();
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
    // Each of these that changes something is one step of the history.
    void FinishArray();
    void CancelArray();
    void RemoveLastArray();
    // Draws the finished strokes into the canvas and forgets them; on failure both stay as they were.
    Status WriteArrays();

    // Lays a glyph; the glyphs laid until EndDrag are one step of the history.
    void AddToArray(std::int32_t x, std::int32_t y);
    void EndDrag();
    QUndoStack* GetHistory() { return m_history.Stack(); }
    // The pixels the history keeps, and their bound.
    qint64 GetHistoryBytes() const { return m_history.Bytes(); }
    // The memory that the glyph layers' tiles take.
    qint64 GetLayerBytes() const { return m_pendingLayer.Bytes() + m_finishedLayer.Bytes(); }
    void SetHistoryBound(qint64 bytes) { m_history.SetMaxBytes(bytes); }
    float GetOffsetFromLastPoint(std::int32_t x, std::int32_t y) const;
    static float GetAngle(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2);
    static float GetAngle(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2,
                          std::int32_t x3, std::int32_t y3);

    float GetDistance() const { return m_layout.GetDistance(); }
    void SetBrush(const QColor& color);
    void SetFont(const Font& fnt);
    void SetDistance(float kerning);
    void SetColorMode(EnumColorMode mode);
    void SetLineMode(EnumLineMode mode);
    // Restarts the sequence that the Random colour mode draws from.
    void SetRandomSeed(std::uint32_t seed);

    std::int32_t GetX() const { return m_view.GetOrigin().x(); }
    std::int32_t GetY() const { return m_view.GetOrigin().y(); }
    std::int32_t GetWidth() const { return m_width; }
    std::int32_t GetHeight() const { return m_height; }
    const QImage& GetBitmap() const { return m_bitmap; }
    const Stroke& GetArray() const { return m_array; }
    // Calls |visit| on every glyph in drawing order: the pending stroke under the finished ones.
    template <typename Visit>
    void ForEachGlyph(Visit&& visit) const
    {
        for (const TSymbol& glyph : m_array)
            visit(glyph);
        for (const Stroke& stroke : m_arrayList)
            for (const TSymbol& glyph : stroke)
                visit(glyph);
    }
    const std::vector<Stroke>& GetArrayList() const { return m_arrayList; }
    const Font& GetFont() const { return m_font; }
    const QBrush& GetBrush() const { return m_brush; }
    EnumColorMode GetColorMode() const { return m_colorMode; }
    EnumLineMode GetLineMode() const { return m_lineMode; }
    TCharacterSource* GetFormText() const { return m_formText.get(); }
    TSettingsSource* GetFormSetup() const { return m_formSetup.get(); }
    // Where every project gets its tool windows from; the program sets it before it makes a project.
    static void UseToolWindows(TToolWindows& windows);

private:
    friend class TLayStep;
    friend class TFinishStep;
    friend class TCancelStep;
    friend class TRenderStep;
    friend class TRemoveStep;

    static QRect BoundsOf(const Stroke& stroke);
    QString TakeCharacter();
    void NoteChanged(const QRect& canvasArea);
    // The glyphs in the area (canvas coordinates) changed: it is composed and painted again.
    void Changed(const QRect& canvasArea);
    // The canvas's own pixels in the area changed.
    void CanvasChanged(const QRect& canvasArea);
    void ExchangeContinuation(Continuation& other);
    // Paints the area (view tile space: canvas coordinates at the view's device pixels) with
    // the canvas origin at the offset, on a context in device pixels: background, canvas,
    // cached pending glyphs, the glyphs that can still turn unless |turning| is null, then
    // the finished glyphs. Where the view scales the layers, the turning glyphs are
    // rasterised into |turning| once for the whole repaint.
    void ComposeLayers(Graphics& g, QPoint offset, const QRect& area, std::optional<TGlyphLayer>* turning);
    // Draws the canvas pixels in the area (canvas coordinates), scaled, with the canvas
    // origin at the device pixel; far below 100 % from one of the levels.
    void DrawCanvas(Graphics& g, TCanvasLevels& levels, double scale, QPoint origin, const QRect& area);
    // Draws the layer's tiles under the area (view tile space), scaled by the ratio of
    // the view's resolution to the layer's.
    static void CompositeScaled(Graphics& g, const TGlyphLayer& layer, double ratio, QPoint origin,
                                const QRect& viewArea);
    // The device pixel where the canvas origin lands: the view offset scaled and rounded,
    // so that cached tiles always land on whole device pixels.
    QPoint DeviceOrigin(double deviceScale) const;
    static QTransform CanvasToDevice(double scale, QPoint origin);
    // The view cache, and the glyph layers if their resolution changes, are made again
    // for another screen or zoom (device pixels per canvas pixel).
    void UseScales(double viewScale, double layerScale);
    // Draws again the glyphs in the area (canvas coordinates), or everywhere for a null area.
    void RebuildPendingLayer(const QRect& area, TGlyphLayer::Tiles* before = nullptr);
    void RebuildFinishedLayer(const QRect& area, TGlyphLayer::Tiles* before = nullptr);
    using LayerRebuild = void (TProject::*)(const QRect&, TGlyphLayer::Tiles*);
    // A layer at another resolution than the screen's or with another region (from
    // before a change of screen or view, or the empty one a step starts with) is
    // drawn again from its glyphs.
    void FitToScale(TGlyphLayer& layer, LayerRebuild drawAgain);
    // The layers keep the tiles around the area (view tile space) that is shown: a
    // region a few tiles wider, moved only when the view leaves it. Glyphs far from
    // the view take no memory until it comes near them.
    void KeepLayersAround(const QRect& viewArea);
    // The last two pending glyphs can still turn: laying a glyph re-aims the one before it.
    std::size_t FirstTurningGlyph() const;
    QRect TurningGlyphsBounds() const;
    // The glyphs that can still turn, rasterised at the layers' resolution.
    TGlyphLayer TurningLayer();

    TView m_view;
    std::int32_t m_width;
    std::int32_t m_height;
    QImage m_bitmap;
    Stroke m_array;
    std::vector<Stroke> m_arrayList;
    std::vector<TilesUnder> m_finishedUnder;
    Font m_font;
    QBrush m_brush;
    EnumColorMode m_colorMode = EnumColorModeNormal;
    EnumLineMode m_lineMode = EnumLineModeNormal;
    TStrokeLayout m_layout;
    std::unique_ptr<TCharacterSource> m_formText;
    std::unique_ptr<TSettingsSource> m_formSetup;
    TGlyphLayer m_pendingLayer;
    TGlyphLayer m_finishedLayer;
    TViewCache m_viewCache;
    TCanvasLevels m_canvasLevels;
    // Device pixels per canvas pixel on the screen last painted, at its zoom, and
    // the resolution at which the glyph layers are rasterised.
    double m_viewScale = 1.0;
    double m_layerScale = 1.0;
    // The layers' region in their tile space; nothing until the project is first shown.
    QRect m_layerRegion;
    QRect m_changedArea;
    TLayStep* m_openDrag = nullptr;
    THistory m_history;
};

} // namespace Zandrel
