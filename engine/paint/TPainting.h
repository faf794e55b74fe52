// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/document/TDocument.h"
#include "engine/document/TSymbol.h"
#include "engine/document/TView.h"
#include "engine/paint/TCanvasLevels.h"
#include "engine/paint/TGlyphLayer.h"
#include "engine/paint/TTileMementos.h"
#include "engine/paint/TViewCache.h"

#include <QColor>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QTransform>

#include <cstddef>
#include <optional>
#include <vector>

namespace Zandrel {

class Graphics;

// How a project is drawn: the whole picture glyph by glyph, and the same picture
// from caches that make a repaint cheap (the glyph layers, the view cache and the
// canvas levels). It reads the document and the view, and listens to the
// document's changes, keeping the caches up to date and, for each change, the
// tiles that undoing or redoing it exchanges.
class TPainting : public TDocumentListener {
public:
    // The gray that the drawing area shows beside the canvas.
    static inline const QColor kBackground{128, 128, 128};

    TPainting(const TDocument& document, const TView& view);

    // Every glyph, the pending ones first, anti-aliased under the context's transform:
    // the glyphs as the drawing area shows them, at any scale.
    static void DrawGlyphs(Graphics& g, const Stroke& pending, const std::vector<Stroke>& finished);

    // The whole picture drawn glyph by glyph: the reference that Paint matches. On a
    // context of several device pixels per unit, glyphs are drawn at device resolution
    // and the canvas origin lands on the device pixel nearest the view offset. Zoomed
    // away from the glyph layers' resolution, glyphs are rasterised at that resolution
    // and scaled, as the layers are.
    void Draw(Graphics& g) const;
    // The same picture inside the area (drawing-area coordinates), from glyphs
    // rasterised once, at the layers' resolution: all finished ones and the pending
    // ones that can no longer turn.
    void Paint(Graphics& g, const QRect& area);

    // The part of the drawing area that changed since the last call.
    QRect TakeChangedArea();
    // Draws both layers again from the strokes, and forgets the view cache.
    void DrawAgain();
    // Draws the finished glyphs onto a context in canvas pixels, as drawing them one by
    // one would; from the finished layer's tiles where those are the canvas's pixels
    // and cover the areas their glyphs ink.
    void DrawFinished(Graphics& g, const std::vector<QRect>& inked);

    void Changing(TDocumentPart part) override;
    TKeptHandle Changed(const TDocumentChange& change) override;

    // Zooming out halves the layers from their own tiles, which makes the first
    // paint instant; where glyphs overlap such tiles are rough, and they are drawn
    // again from the glyphs a slice of time at a time, the next paints showing each
    // piece as it is done. Tiles that a paint, a screen or a zoom needs anew, or
    // that opening a project needs, are rough alike: no paint waits for their glyphs.
    bool HasRoughTiles() const { return m_pendingLayer.HasRoughTiles() || m_finishedLayer.HasRoughTiles(); }
    void RefineSome();
    // The memory that the glyph layers' tiles take.
    qint64 LayerBytes() const { return m_pendingLayer.Bytes() + m_finishedLayer.Bytes(); }

private:
    // What Paint did to the layers' tiles.
    enum class Tiles { Kept, LetGo };
    // Paints an area no wider than a screen; with every glyph drawn first when |whole|.
    void PaintPart(Graphics& g, const QRect& area, bool whole = false);
    // Draws every rough tile again, before the glyphs change: a rough tile is drawn
    // again from the glyphs it was halved for, and a memento would keep it as if it were done.
    void RefineAll();
    // The same for the pending layer alone, before the pending stroke changes: that changes no other.
    void RefinePending();
    // The area (canvas coordinates) changes on screen, although nothing cached does:
    // a glyph that can still turn was laid or turned.
    void NoteChanged(const QRect& canvasArea);
    // The glyphs in the area (canvas coordinates) changed: it is composed and painted again.
    void AreaChanged(const QRect& canvasArea);
    // The last two pending glyphs can still turn: laying a glyph re-aims the one before it.
    std::size_t FirstTurningGlyph() const;
    // Brings the layer of the part from the change's first revision to its second,
    // noting in |before| the tiles it changes as they were.
    void FollowGlyphs(const TDocumentChange& change, TGlyphLayer::Tiles* before);
    // The layer of the part holds what the part holds now.
    void Followed(TDocumentPart part);
    // Draws again the glyphs in the area (canvas coordinates), or everywhere for a null area.
    void RebuildPendingLayer(const QRect& area, TGlyphLayer::Tiles* before = nullptr);
    void RebuildFinishedLayer(const QRect& area, TGlyphLayer::Tiles* before = nullptr);
    int Width() const { return Canvas().width(); }
    int Height() const { return Canvas().height(); }
    // Paints the area (view tile space: canvas coordinates at the view's device pixels) with
    // the canvas origin at the offset, on a context in device pixels: background, canvas,
    // cached pending glyphs, the glyphs that can still turn unless |turning| is null, then
    // the finished glyphs. Where the view scales the layers, the turning glyphs are
    // rasterised into |turning| once for the whole repaint.
    void ComposeLayers(Graphics& g, QPoint offset, const QRect& area, std::optional<TGlyphLayer>* turning);
    // Draws the canvas pixels in the area (canvas coordinates), scaled, with the canvas
    // origin at the device pixel; far below 100 % from one of the levels.
    void DrawCanvas(Graphics& g, TCanvasLevels& levels, double scale, QPoint origin, const QRect& area) const;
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
    Tiles UseScales(double viewScale, double layerScale);
    // How many times the layers, as they are, can be halved to the new resolution;
    // none if it is not theirs halved or they are not up to date.
    int HalvingsTo(double layerScale) const;
    using LayerRebuild = void (TPainting::*)(const QRect&, TGlyphLayer::Tiles*);
    // A layer at another resolution than the screen's or with another region (from
    // before a change of screen or view, or the empty one a step starts with) is
    // drawn again from its glyphs.
    void FitToScale(TGlyphLayer& layer, LayerRebuild drawAgain);
    // The layers keep the tiles around the area (view tile space) that is shown: a
    // region a few tiles wider, moved only when the view leaves it. Glyphs far from
    // the view take no memory until it comes near them.
    Tiles KeepLayersAround(const QRect& viewArea);
    QRect TurningGlyphsBounds() const;
    // Draws rough pieces of tiles again from the glyphs until the deadline, the
    // pending layer's first, then the finished layer's unless told not to.
    void Refine(TGlyphLayer::Clock::time_point deadline, bool finished = true);
    // The glyphs that can still turn, rasterised at the layers' resolution.
    TGlyphLayer TurningLayer() const;

    const QImage& Canvas() const { return m_document.Pixels(); }
    const Stroke& Pending() const { return m_document.Pending(); }
    const std::vector<Stroke>& Finished() const { return m_document.Finished(); }

    const TDocument& m_document;
    const TView& m_view;
    TGlyphLayer m_pendingLayer;
    // How many pending glyphs and finished strokes the layers hold.
    std::size_t m_settledGlyphs = 0;
    std::size_t m_drawnStrokes = 0;
    // The revision each layer's part came from in its last change, and what the
    // layers keep of the changes.
    TRevision m_pendingCameFrom = 0;
    TRevision m_finishedCameFrom = 0;
    TTileMementos m_mementos;
    // Where the pending glyphs the pending layer was last refined from were, and how
    // many: only compared, never read.
    const TSymbol* m_refinedPendingData = nullptr;
    std::size_t m_refinedPendingSize = 0;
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
};

} // namespace Zandrel
