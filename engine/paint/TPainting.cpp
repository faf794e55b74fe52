// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/paint/TPainting.h"

#include "engine/layout/TStrokeLaying.h"

#include "engine/paint/TileGrid.h"
#include "platform/graphics/Graphics.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ranges>
#include <span>
#include <utility>

namespace Zandrel {

namespace {

// Laying a glyph re-aims the one before it, so the last two glyphs of the pending stroke can still turn.
constexpr std::size_t kTurningGlyphs = TStrokeLaying::kTurningGlyphs;

} // namespace

TPainting::TPainting(const TDocument& document, const TView& view)
    : m_document(document)
    , m_view(view)
{
    m_pendingLayer.SetRegion(m_layerRegion);
    m_finishedLayer.SetRegion(m_layerRegion);
}

void TPainting::DrawGlyphs(Graphics& g, const Stroke& pending, const std::vector<Stroke>& finished)
{
    g.SetTextRenderingAntiAlias();
    for (const TSymbol& glyph : pending)
        glyph.Draw(g, 0, 0);
    for (const Stroke& stroke : finished)
        for (const TSymbol& glyph : stroke)
            glyph.Draw(g, 0, 0);
}

void TPainting::Draw(Graphics& g) const
{
    const double deviceScale = g.DeviceScale();
    const double viewScale = deviceScale * m_view.GetZoom();
    const double layerScale = m_view.LayerScale(deviceScale);
    const QPoint origin = DeviceOrigin(deviceScale);
    g.Clear(kBackground);
    g.UseDevicePixels();
    TCanvasLevels levels;
    DrawCanvas(g, levels, viewScale, origin, QRect(0, 0, Width(), Height()));
    if (layerScale == viewScale) {
        g.SetBaseTransform(CanvasToDevice(viewScale, origin));
        DrawGlyphs(g, Pending(), Finished());
        return;
    }
    // Zoomed away from the layers' resolution, the picture is what the glyphs give
    // rasterised at that resolution, then scaled.
    TGlyphLayer pending;
    TGlyphLayer finished;
    pending.SetScale(layerScale);
    finished.SetScale(layerScale);
    QRect bounds = BoundsOf(Pending());
    for (const TSymbol& glyph : Pending())
        pending.Add(glyph);
    for (const Stroke& stroke : Finished()) {
        bounds |= BoundsOf(stroke);
        for (const TSymbol& glyph : stroke)
            finished.Add(glyph);
    }
    const QRect viewArea = TileGrid::Scaled(bounds, viewScale);
    CompositeScaled(g, pending, viewScale / layerScale, origin, viewArea);
    CompositeScaled(g, finished, viewScale / layerScale, origin, viewArea);
}

void TPainting::Paint(Graphics& g, const QRect& area)
{
    // Wider than any screen: the layers would keep every tile of it. It is painted a
    // screen at a time instead, the layers moving with each; each part is drawn whole
    // before the layers move on, since tiles left rough there would never be refined.
    constexpr int kMaxSpan = 8192;
    const int span = std::max(1, static_cast<int>(kMaxSpan / g.DeviceScale()) - 2);
    if (area.width() <= span && area.height() <= span) {
        PaintPart(g, area);
        return;
    }
    for (int y = area.top(); y <= area.bottom(); y += span)
        for (int x = area.left(); x <= area.right(); x += span)
            PaintPart(g, QRect(x, y, span, span).intersected(area), true);
}

void TPainting::PaintPart(Graphics& g, const QRect& area, bool whole)
{
    const double deviceScale = g.DeviceScale();
    Tiles tiles = UseScales(deviceScale * m_view.GetZoom(), m_view.LayerScale(deviceScale));
    const QPoint origin = DeviceOrigin(deviceScale);
    g.UseDevicePixels();
    const QRectF scaledArea(area.x() * deviceScale, area.y() * deviceScale, area.width() * deviceScale,
                            area.height() * deviceScale);
    // One device pixel more around: device pixels may be counted from a fraction of a pixel away.
    const QRect viewArea = scaledArea.toAlignedRect().adjusted(-1, -1, 1, 1).translated(-origin);
    if (KeepLayersAround(viewArea) == Tiles::LetGo)
        tiles = Tiles::LetGo;
    if (whole)
        RefineAll();
    // Tiles kept from the layers as they were before are no longer theirs.
    if (tiles == Tiles::LetGo)
        m_mementos.ForgetAll();
    const QRect turning = TileGrid::Scaled(TurningGlyphsBounds(), m_viewScale);
    const TViewCache::Composer compose = [this](Graphics& tile, QPoint tileOffset, const QRect& tileArea) {
        ComposeLayers(tile, tileOffset, tileArea, nullptr);
    };
    std::optional<TGlyphLayer> turningLayer;
    const TileGrid::Range shown = TileGrid::TilesOf(viewArea);
    for (int row = shown.top; row <= shown.bottom; ++row) {
        for (int column = shown.left; column <= shown.right; ++column) {
            const QRect tileRect = TileGrid::TileRect(column, row);
            const QRect part = tileRect.intersected(viewArea);
            if (part.intersects(turning)) {
                ComposeLayers(g, origin, part, &turningLayer);
                continue;
            }
            g.SetClipRect(part.translated(origin));
            g.DrawImagePart(part.topLeft() + origin, m_viewCache.Tile(column, row, compose),
                            part.translated(-tileRect.topLeft()));
        }
    }
}

QPoint TPainting::DeviceOrigin(double deviceScale) const
{
    const QPoint origin = m_view.GetOrigin();
    return QPoint(qRound(origin.x() * deviceScale), qRound(origin.y() * deviceScale));
}

QTransform TPainting::CanvasToDevice(double scale, QPoint origin)
{
    return QTransform::fromScale(scale, scale) * QTransform::fromTranslate(origin.x(), origin.y());
}

void TPainting::DrawCanvas(Graphics& g, TCanvasLevels& levels, double scale, QPoint origin, const QRect& area) const
{
    const QRect shown = area.intersected(QRect(0, 0, Width(), Height()));
    if (shown.isEmpty())
        return;
    // Far below 100 % the canvas is drawn from a level halved as often as the view
    // allows without being coarser than the view.
    const int wanted = scale < 1.0 ? static_cast<int>(std::floor(std::log2(1.0 / scale))) : 0;
    const int level = levels.Reach(Canvas(), wanted);
    const QImage& image = levels.Image(Canvas(), level);
    const double levelScale = std::ldexp(scale, level);
    const int factor = 1 << level;
    // The level's pixels under the area, and two more around it for interpolation.
    const QRect levelArea = QRect(QPoint(shown.left() / factor, shown.top() / factor),
                                  QPoint(shown.right() / factor, shown.bottom() / factor))
                                .adjusted(-2, -2, 2, 2)
                                .intersected(image.rect());
    // Between whole scales the canvas is interpolated: repeating nearest pixels
    // would make its pixels uneven. From 200 % on its pixels show as squares, as
    // they are what Render writes into.
    g.SetSmoothImages(levelScale != std::floor(levelScale) && levelScale < 2.0);
    // An edge of the canvas that meets a device pixel half is not blended with the
    // background, also after glyphs drawn on the same context turned anti-aliasing on.
    g.SetAliasedEdges();
    g.SetTransform(CanvasToDevice(levelScale, origin));
    g.DrawImagePart(levelArea.topLeft(), image, levelArea);
    g.SetTransform(QTransform());
}

void TPainting::CompositeScaled(Graphics& g, const TGlyphLayer& layer, double ratio, QPoint origin,
                               const QRect& viewArea)
{
    // Magnified glyph pixels show as squares, like the canvas's; reduced ones are interpolated.
    g.SetSmoothImages(ratio < 1.0);
    g.SetTransform(CanvasToDevice(ratio, origin));
    layer.Composite(g, QPoint(0, 0), TileGrid::Scaled(viewArea, 1.0 / ratio));
    g.SetTransform(QTransform());
}

void TPainting::ComposeLayers(Graphics& g, QPoint offset, const QRect& area, std::optional<TGlyphLayer>* turning)
{
    g.SetTransform(QTransform());
    g.SetClipRect(area.translated(offset));
    // The background under the canvas too, which may be transparent: no pixel of a
    // composed tile is left as its memory happened to be.
    g.FillRect(area.translated(offset), kBackground);
    DrawCanvas(g, m_canvasLevels, m_viewScale, offset, TileGrid::Scaled(area, 1.0 / m_viewScale));

    if (m_layerScale != m_viewScale) {
        const double ratio = m_viewScale / m_layerScale;
        CompositeScaled(g, m_pendingLayer, ratio, offset, area);
        if (turning) {
            if (!*turning)
                *turning = TurningLayer();
            CompositeScaled(g, **turning, ratio, offset, area);
        }
        CompositeScaled(g, m_finishedLayer, ratio, offset, area);
        return;
    }
    m_pendingLayer.Composite(g, offset, area);
    if (turning) {
        const QTransform base = g.GetBaseTransform();
        g.SetBaseTransform(CanvasToDevice(m_layerScale, offset) * base);
        g.SetTextRenderingAntiAlias();
        for (std::size_t i = FirstTurningGlyph(); i < Pending().size(); ++i)
            if (TileGrid::Scaled(Pending()[i].GetBounds(), m_layerScale).intersects(area))
                Pending()[i].Draw(g, 0, 0);
        g.SetBaseTransform(base);
    }
    m_finishedLayer.Composite(g, offset, area);
}

TPainting::Tiles TPainting::UseScales(double viewScale, double layerScale)
{
    if (viewScale != m_viewScale) {
        m_viewScale = viewScale;
        m_viewCache.Clear();
    }
    if (layerScale == m_layerScale)
        return Tiles::Kept;
    const int halvings = HalvingsTo(layerScale);
    m_layerScale = layerScale;
    m_viewCache.Clear();
    if (halvings > 0) {
        // Zooming out, the layers are halved from their own tiles; the next paint
        // draws from the glyphs only what the view shows beyond them.
        for (TGlyphLayer* layer : {&m_pendingLayer, &m_finishedLayer}) {
            for (int i = 0; i < halvings; ++i) {
                TGlyphLayer halved;
                halved.HalveFrom(*layer);
                *layer = std::move(halved);
            }
        }
        m_layerRegion = m_finishedLayer.Region().value_or(QRect());
        return Tiles::LetGo;
    }
    // The region is in the layers' tile space: the next paint sets it again.
    m_layerRegion = QRect();
    FitToScale(m_pendingLayer, &TPainting::RebuildPendingLayer);
    FitToScale(m_finishedLayer, &TPainting::RebuildFinishedLayer);
    return Tiles::LetGo;
}

int TPainting::HalvingsTo(double layerScale) const
{
    if (layerScale >= m_layerScale)
        return 0;
    for (const TGlyphLayer* layer : {&m_pendingLayer, &m_finishedLayer})
        if (layer->GetScale() != m_layerScale || layer->Region() != m_layerRegion)
            return 0;
    const int halvings = std::ilogb(m_layerScale / layerScale);
    return std::ldexp(layerScale, halvings) == m_layerScale ? halvings : 0;
}

void TPainting::FitToScale(TGlyphLayer& layer, LayerRebuild drawAgain)
{
    if (layer.GetScale() == m_layerScale && layer.Region() == m_layerRegion)
        return;
    layer.SetScale(m_layerScale);
    layer.SetRegion(m_layerRegion);
    (this->*drawAgain)(QRect(), nullptr);
}

TPainting::Tiles TPainting::KeepLayersAround(const QRect& viewArea)
{
    const QRect canvasArea = TileGrid::Scaled(viewArea, 1.0 / m_viewScale);
    const QRect shown = TileGrid::RangeRect(TileGrid::TilesOf(TileGrid::Scaled(canvasArea, m_layerScale)));
    if (m_layerRegion.contains(shown))
        return Tiles::Kept;
    constexpr int kMargin = 3 * TileGrid::kTileSize;
    const QRect region = shown.adjusted(-kMargin, -kMargin, kMargin, kMargin);
    const QRect kept = region.intersected(m_layerRegion);
    m_layerRegion = region;
    m_pendingLayer.SetRegion(region);
    m_finishedLayer.SetRegion(region);
    m_pendingLayer.DrawBeyond(kept, std::span(Pending()).first(FirstTurningGlyph()));
    m_finishedLayer.DrawBeyond(kept, Finished() | std::views::join);
    // The mementos' tiles that left the region are no longer the layers'.
    return Tiles::LetGo;
}

void TPainting::RebuildPendingLayer(const QRect& area, TGlyphLayer::Tiles* before)
{
    const std::span<const TSymbol> settled = std::span(Pending()).first(FirstTurningGlyph());
    if (area.isNull()) {
        m_pendingLayer.Clear();
        m_pendingLayer.DrawBeyond(QRect(), settled);
        return;
    }
    m_pendingLayer.Rebuild(area, settled, before);
}

void TPainting::RebuildFinishedLayer(const QRect& area, TGlyphLayer::Tiles* before)
{
    if (area.isNull()) {
        m_finishedLayer.Clear();
        m_finishedLayer.DrawBeyond(QRect(), Finished() | std::views::join);
        return;
    }
    m_finishedLayer.Rebuild(area, Finished() | std::views::join, before);
}

std::size_t TPainting::FirstTurningGlyph() const
{
    return Pending().size() > kTurningGlyphs ? Pending().size() - kTurningGlyphs : 0;
}

TGlyphLayer TPainting::TurningLayer() const
{
    TGlyphLayer layer;
    layer.SetScale(m_layerScale);
    for (std::size_t i = FirstTurningGlyph(); i < Pending().size(); ++i)
        layer.Add(Pending()[i]);
    return layer;
}

QRect TPainting::TurningGlyphsBounds() const
{
    QRect bounds;
    for (std::size_t i = FirstTurningGlyph(); i < Pending().size(); ++i)
        bounds |= Pending()[i].GetBounds();
    return bounds;
}

QRect TPainting::TakeChangedArea()
{
    return std::exchange(m_changedArea, QRect());
}

void TPainting::NoteChanged(const QRect& canvasArea)
{
    if (canvasArea.isEmpty())
        return;
    // Between whole scales the canvas lands on the device pixel nearest its offset,
    // up to half a pixel away, and interpolation reaches a pixel further.
    const double zoom = m_view.GetZoom();
    const bool whole = m_viewScale == std::floor(m_viewScale) && zoom == std::floor(zoom);
    const int rounding = whole ? 0 : 1;
    m_changedArea |= m_view.ToDrawingArea(canvasArea).adjusted(-rounding, -rounding, rounding, rounding);
}

void TPainting::AreaChanged(const QRect& canvasArea)
{
    m_viewCache.Invalidate(TileGrid::Scaled(canvasArea, m_viewScale));
    NoteChanged(canvasArea);
}

void TPainting::DrawAgain()
{
    m_mementos.ForgetAll();
    RebuildPendingLayer(QRect(), nullptr);
    RebuildFinishedLayer(QRect(), nullptr);
    m_settledGlyphs = FirstTurningGlyph();
    m_drawnStrokes = Finished().size();
    m_viewCache.Clear();
}

void TPainting::RefineAll()
{
    Refine(TGlyphLayer::Clock::time_point::max());
}

void TPainting::RefinePending()
{
    if (m_pendingLayer.HasRoughTiles())
        Refine(TGlyphLayer::Clock::time_point::max(), false);
}

void TPainting::RefineSome()
{
    // Half a frame of drawing at a time, whatever the cores and the glyphs: the
    // repaint of what it drew and the pointer and keys are answered between.
    constexpr auto kSlice = std::chrono::milliseconds(8);
    Refine(TGlyphLayer::Clock::now() + kSlice);
}

void TPainting::Refine(TGlyphLayer::Clock::time_point deadline, bool finished)
{
    QRect refined;
    if (m_pendingLayer.HasRoughTiles()) {
        const std::span<const TSymbol> glyphs = std::span(Pending()).first(FirstTurningGlyph());
        // A change to the pending stroke while a snapshot shares its glyphs moves them,
        // as growing it can: the layer's places noted from where they were would outlive them.
        if (glyphs.data() != m_refinedPendingData || glyphs.size() != m_refinedPendingSize)
            m_pendingLayer.ForgetNotedGlyphs();
        m_refinedPendingData = glyphs.data();
        m_refinedPendingSize = glyphs.size();
        refined = m_pendingLayer.Refine(deadline, glyphs);
    }
    const bool unbounded = deadline == TGlyphLayer::Clock::time_point::max();
    if (finished && m_finishedLayer.HasRoughTiles() && (unbounded || !m_pendingLayer.HasRoughTiles()))
        refined |= m_finishedLayer.Refine(deadline, Finished() | std::views::join);
    if (!refined.isNull())
        AreaChanged(TileGrid::Scaled(refined, 1.0 / m_layerScale));
}

} // namespace Zandrel
