#include "engine/model/TProject.h"

#include "engine/history/TCancelStep.h"
#include "engine/history/TFinishStep.h"
#include "engine/history/TLayStep.h"
#include "engine/history/TRemoveStep.h"
#include "engine/history/TRenderStep.h"
#include "engine/paint/TileGrid.h"
#include "platform/graphics/Graphics.h"
#include "platform/io/Bitmap.h"

#include <QCoreApplication>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <ranges>
#include <span>
#include <utility>

namespace Zandrel {

namespace {

// The sentences the user reads, translatable under this file's name.
struct Messages {
    Q_DECLARE_TR_FUNCTIONS(TProject)
};

// Laying a glyph re-aims the one before it, so the last two glyphs of the pending stroke can still turn.
constexpr std::size_t kTurningGlyphs = 2;

TToolWindows* g_toolWindows = nullptr;

} // namespace

Result<std::unique_ptr<TProject>> TProject::CreateBlank(std::int32_t x, std::int32_t y)
{
    const std::int64_t width = std::llabs(std::int64_t(x));
    const std::int64_t height = std::llabs(std::int64_t(y));
    if (width > INT32_MAX || height > INT32_MAX)
        return Error{Messages::tr("A canvas of %1 × %2 pixels cannot be made.").arg(width).arg(height)};
    Result<QImage> bitmap = CreateBlankBitmap(static_cast<std::int32_t>(width), static_cast<std::int32_t>(height));
    if (!bitmap)
        return Error{bitmap.ErrorMessage()};
    return std::make_unique<TProject>(bitmap.TakeValue());
}

TProject::TProject(QImage bmp)
    : m_width(std::abs(bmp.width()))
    , m_height(std::abs(bmp.height()))
    , m_bitmap(std::move(bmp))
    , m_font(QStringLiteral("Arial"), 14.0f)
    , m_brush(Qt::black)
    , m_layout(10.0f)
{
    if (!g_toolWindows)
        qFatal("A project was made before the program said where its tool windows come from.");
    m_formText = g_toolWindows->MakeText();
    // The settings window already pushes a font and a spacing into this project while it is built.
    m_formSetup = g_toolWindows->MakeSettings(*this);
    m_font = m_formSetup->GetFont();
    m_brush = m_formSetup->GetBrush();
    m_layout.SetDistance(m_formSetup->GetKerning());
    m_colorMode = EnumColorModeNormal;
    m_lineMode = EnumLineModeNormal;
    m_pendingLayer.SetRegion(m_layerRegion);
    m_finishedLayer.SetRegion(m_layerRegion);
}

TProject::~TProject() = default;

void TProject::UseToolWindows(TToolWindows& windows)
{
    g_toolWindows = &windows;
}

void TProject::Restore(Stroke pending, std::vector<Stroke> finished, const Continuation& continuation,
                       const TView& view)
{
    m_array = std::move(pending);
    m_arrayList = std::move(finished);
    m_finishedUnder.assign(m_arrayList.size(), TilesUnder());
    Continuation restored = continuation;
    ExchangeContinuation(restored);
    m_view = view;
    RebuildPendingLayer(QRect(), nullptr);
    RebuildFinishedLayer(QRect(), nullptr);
    m_viewCache.Clear();
}

void TProject::Close()
{
    m_formSetup->Close();
    m_formText->Close();
}

void TProject::Draw(Graphics& g)
{
    const double deviceScale = g.DeviceScale();
    const double viewScale = deviceScale * m_view.GetZoom();
    const double layerScale = m_view.LayerScale(deviceScale);
    const QPoint origin = DeviceOrigin(deviceScale);
    g.Clear(kBackground);
    g.UseDevicePixels();
    TCanvasLevels levels;
    DrawCanvas(g, levels, viewScale, origin, QRect(0, 0, m_width, m_height));
    if (layerScale == viewScale) {
        g.SetBaseTransform(CanvasToDevice(viewScale, origin));
        g.SetTextRenderingAntiAlias();
        ForEachGlyph([&g](const TSymbol& symbol) { symbol.Draw(g, 0, 0); });
        return;
    }
    // Zoomed away from the layers' resolution, the picture is what the glyphs give
    // rasterised at that resolution, then scaled.
    TGlyphLayer pending;
    TGlyphLayer finished;
    pending.SetScale(layerScale);
    finished.SetScale(layerScale);
    QRect bounds = BoundsOf(m_array);
    for (TSymbol& glyph : m_array)
        pending.Add(glyph);
    for (Stroke& stroke : m_arrayList) {
        bounds |= BoundsOf(stroke);
        for (TSymbol& glyph : stroke)
            finished.Add(glyph);
    }
    const QRect viewArea = TileGrid::Scaled(bounds, viewScale);
    CompositeScaled(g, pending, viewScale / layerScale, origin, viewArea);
    CompositeScaled(g, finished, viewScale / layerScale, origin, viewArea);
}

void TProject::Paint(Graphics& g, const QRect& area)
{
    const double deviceScale = g.DeviceScale();
    UseScales(deviceScale * m_view.GetZoom(), m_view.LayerScale(deviceScale));
    const QPoint origin = DeviceOrigin(deviceScale);
    g.UseDevicePixels();
    const QRectF scaledArea(area.x() * deviceScale, area.y() * deviceScale, area.width() * deviceScale,
                            area.height() * deviceScale);
    // One device pixel more around: device pixels may be counted from a fraction of a pixel away.
    const QRect viewArea = scaledArea.toAlignedRect().adjusted(-1, -1, 1, 1).translated(-origin);
    KeepLayersAround(viewArea);
    const QRect turning = TileGrid::Scaled(TurningGlyphsBounds(), m_viewScale);
    const TViewCache::Composer compose = [this](Graphics& tile, QPoint tileOffset, const QRect& tileArea) {
        ComposeLayers(tile, tileOffset, tileArea, nullptr);
    };
    std::optional<TGlyphLayer> turningLayer;
    const TileGrid::Range tiles = TileGrid::TilesOf(viewArea);
    for (int row = tiles.top; row <= tiles.bottom; ++row) {
        for (int column = tiles.left; column <= tiles.right; ++column) {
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

QPoint TProject::DeviceOrigin(double deviceScale) const
{
    const QPoint origin = m_view.GetOrigin();
    return QPoint(qRound(origin.x() * deviceScale), qRound(origin.y() * deviceScale));
}

QTransform TProject::CanvasToDevice(double scale, QPoint origin)
{
    return QTransform::fromScale(scale, scale) * QTransform::fromTranslate(origin.x(), origin.y());
}

void TProject::DrawCanvas(Graphics& g, TCanvasLevels& levels, double scale, QPoint origin, const QRect& area)
{
    const QRect shown = area.intersected(QRect(0, 0, m_width, m_height));
    if (shown.isEmpty())
        return;
    // Far below 100 % the canvas is drawn from a level halved as often as the view
    // allows without being coarser than the view.
    const int wanted = scale < 1.0 ? static_cast<int>(std::floor(std::log2(1.0 / scale))) : 0;
    const int level = levels.Reach(m_bitmap, wanted);
    const QImage& image = levels.Image(m_bitmap, level);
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
    g.SetTransform(CanvasToDevice(levelScale, origin));
    g.DrawImagePart(levelArea.topLeft(), image, levelArea);
    g.SetTransform(QTransform());
}

void TProject::CompositeScaled(Graphics& g, const TGlyphLayer& layer, double ratio, QPoint origin,
                               const QRect& viewArea)
{
    // Magnified glyph pixels show as squares, like the canvas's; reduced ones are interpolated.
    g.SetSmoothImages(ratio < 1.0);
    g.SetTransform(CanvasToDevice(ratio, origin));
    layer.Composite(g, QPoint(0, 0), TileGrid::Scaled(viewArea, 1.0 / ratio));
    g.SetTransform(QTransform());
}

void TProject::ComposeLayers(Graphics& g, QPoint offset, const QRect& area, std::optional<TGlyphLayer>* turning)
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
        for (std::size_t i = FirstTurningGlyph(); i < m_array.size(); ++i)
            if (TileGrid::Scaled(m_array[i].GetBounds(), m_layerScale).intersects(area))
                m_array[i].Draw(g, 0, 0);
        g.SetBaseTransform(base);
    }
    m_finishedLayer.Composite(g, offset, area);
}

void TProject::UseScales(double viewScale, double layerScale)
{
    if (viewScale != m_viewScale) {
        m_viewScale = viewScale;
        m_viewCache.Clear();
    }
    if (layerScale == m_layerScale)
        return;
    m_layerScale = layerScale;
    // The region is in the layers' tile space: the next paint sets it again.
    m_layerRegion = QRect();
    m_viewCache.Clear();
    FitToScale(m_pendingLayer, &TProject::RebuildPendingLayer);
    FitToScale(m_finishedLayer, &TProject::RebuildFinishedLayer);
    m_history.ForgetTiles();
}

void TProject::FitToScale(TGlyphLayer& layer, LayerRebuild drawAgain)
{
    if (layer.GetScale() == m_layerScale && layer.Region() == m_layerRegion)
        return;
    layer.SetScale(m_layerScale);
    layer.SetRegion(m_layerRegion);
    (this->*drawAgain)(QRect(), nullptr);
}

void TProject::KeepLayersAround(const QRect& viewArea)
{
    const QRect canvasArea = TileGrid::Scaled(viewArea, 1.0 / m_viewScale);
    const QRect shown = TileGrid::RangeRect(TileGrid::TilesOf(TileGrid::Scaled(canvasArea, m_layerScale)));
    if (m_layerRegion.contains(shown))
        return;
    constexpr int kMargin = 3 * TileGrid::kTileSize;
    const QRect region = shown.adjusted(-kMargin, -kMargin, kMargin, kMargin);
    const QRect kept = region.intersected(m_layerRegion);
    m_layerRegion = region;
    m_pendingLayer.SetRegion(region);
    m_finishedLayer.SetRegion(region);
    // Steps keep tiles to exchange; those that left the region are no longer the layers'.
    m_history.ForgetTiles();
    // The tiles new to the region are drawn from the glyphs: the strips around what was kept.
    std::vector<QRect> added;
    if (kept.isEmpty()) {
        added.push_back(region);
    } else {
        added.push_back(QRect(QPoint(region.left(), region.top()), QPoint(region.right(), kept.top() - 1)));
        added.push_back(QRect(QPoint(region.left(), kept.bottom() + 1), QPoint(region.right(), region.bottom())));
        added.push_back(QRect(QPoint(region.left(), kept.top()), QPoint(kept.left() - 1, kept.bottom())));
        added.push_back(QRect(QPoint(kept.right() + 1, kept.top()), QPoint(region.right(), kept.bottom())));
    }
    const std::span<TSymbol> settled = std::span(m_array).first(FirstTurningGlyph());
    for (const QRect& part : added) {
        if (part.isEmpty())
            continue;
        m_pendingLayer.RebuildTiles(part, settled);
        m_finishedLayer.RebuildTiles(part, m_arrayList | std::views::join);
    }
}

void TProject::RebuildPendingLayer(const QRect& area, TGlyphLayer::Tiles* before)
{
    const std::span<TSymbol> settled = std::span(m_array).first(FirstTurningGlyph());
    if (area.isNull()) {
        m_pendingLayer.Clear();
        for (TSymbol& glyph : settled)
            m_pendingLayer.Add(glyph);
        return;
    }
    m_pendingLayer.Rebuild(area, settled, before);
}

void TProject::RebuildFinishedLayer(const QRect& area, TGlyphLayer::Tiles* before)
{
    if (area.isNull()) {
        m_finishedLayer.Clear();
        for (Stroke& stroke : m_arrayList)
            for (TSymbol& glyph : stroke)
                m_finishedLayer.Add(glyph);
        return;
    }
    m_finishedLayer.Rebuild(area, m_arrayList | std::views::join, before);
}

std::size_t TProject::FirstTurningGlyph() const
{
    return m_array.size() > kTurningGlyphs ? m_array.size() - kTurningGlyphs : 0;
}

TGlyphLayer TProject::TurningLayer()
{
    TGlyphLayer layer;
    layer.SetScale(m_layerScale);
    for (std::size_t i = FirstTurningGlyph(); i < m_array.size(); ++i)
        layer.Add(m_array[i]);
    return layer;
}

QRect TProject::TurningGlyphsBounds() const
{
    QRect bounds;
    for (std::size_t i = FirstTurningGlyph(); i < m_array.size(); ++i)
        bounds |= m_array[i].GetBounds();
    return bounds;
}

QRect TProject::BoundsOf(const Stroke& stroke)
{
    QRect bounds;
    for (const TSymbol& glyph : stroke)
        bounds |= glyph.GetBounds();
    return bounds;
}

QRect TProject::TakeChangedArea()
{
    return std::exchange(m_changedArea, QRect());
}

void TProject::NoteChanged(const QRect& canvasArea)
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

void TProject::Changed(const QRect& canvasArea)
{
    m_viewCache.Invalidate(TileGrid::Scaled(canvasArea, m_viewScale));
    NoteChanged(canvasArea);
}

void TProject::CanvasChanged(const QRect& canvasArea)
{
    m_canvasLevels.Update(m_bitmap, canvasArea);
    Changed(canvasArea);
}

TProject::Continuation TProject::GetContinuation() const
{
    return m_layout.GetContinuation();
}

void TProject::ExchangeContinuation(Continuation& other)
{
    m_layout.ExchangeContinuation(other);
}

void TProject::Move(std::int32_t xOffset, std::int32_t yOffset)
{
    m_view.Move(QPoint(xOffset, yOffset));
}

void TProject::ZoomAbout(double zoom, QPoint anchor)
{
    m_view = m_view.ZoomedAbout(zoom, anchor);
}

void TProject::Fit(QSize drawingArea)
{
    m_view = TView::Fitting(QSize(m_width, m_height), drawingArea);
}

Status TProject::Save(const QString& filename, ImageFileFormat format)
{
    Status saved = SaveImage(m_bitmap, filename, format);
    if (saved)
        m_history.Stack()->setClean();
    return saved;
}

void TProject::FinishArray()
{
    if (m_array.empty())
        return;
    EndDrag();
    auto step = std::make_shared<TFinishStep>(*this);
    step->Do();
    m_history.Record(std::move(step), Messages::tr("Finish Text"));
}

void TProject::CancelArray()
{
    if (m_array.empty())
        return;
    EndDrag();
    auto step = std::make_shared<TCancelStep>(*this);
    step->Do();
    m_history.Record(std::move(step), Messages::tr("Cancel Text"));
}

void TProject::RemoveLastArray()
{
    if (m_arrayList.empty())
        return;
    EndDrag();
    auto step = std::make_shared<TRemoveStep>(*this);
    step->Do();
    m_history.Record(std::move(step), Messages::tr("Remove Last Finished Text"));
}

Status TProject::WriteArrays()
{
    if (m_arrayList.empty())
        return {};
    EndDrag();
    auto step = std::make_shared<TRenderStep>(*this);
    const Status rendered = step->Do();
    if (rendered)
        m_history.Record(std::move(step), Messages::tr("Render"));
    return rendered;
}

void TProject::EndDrag()
{
    if (std::exchange(m_openDrag, nullptr))
        m_history.KeepWithinBound();
}

void TProject::AddToArray(std::int32_t x, std::int32_t y)
{
    if (!m_openDrag) {
        auto step = std::make_shared<TLayStep>(*this);
        m_openDrag = step.get();
        m_history.Record(std::move(step), Messages::tr("Draw"));
    }
    const QPoint at = m_view.ToCanvas(QPoint(x, y));
    x = at.x();
    y = at.y();
    float angle = 0.0f;
    const std::int32_t count = static_cast<std::int32_t>(m_array.size());
    if (count <= 0) {
        m_layout.StartStroke(m_formSetup->GetColor(), m_formSetup->GetKerning());
    } else if (count == 1) {
        TSymbol& only = m_array[0];
        const float a = -GetAngle(only.GetX(), only.GetY(), x, y);
        NoteChanged(only.GetBounds());
        only.SetAngle(a);
        NoteChanged(only.GetBounds());
        angle = a;
    } else {
        TSymbol& last = m_array[count - 1];
        const TSymbol& beforeLast = m_array[count - 2];
        NoteChanged(last.GetBounds());
        last.SetAngle(-GetAngle(beforeLast.GetX(), beforeLast.GetY(), last.GetX(), last.GetY(), x, y));
        NoteChanged(last.GetBounds());
        angle = -GetAngle(last.GetX(), last.GetY(), x, y);
    }
    QString character = TakeCharacter();
    QBrush brush = m_layout.NextBrush(m_colorMode, m_brush);
    Font font = m_layout.NextFont(m_lineMode, count, m_font, m_formSetup->GetFontHeight());
    m_array.emplace_back(std::move(character), x, y, angle, std::move(brush), std::move(font));
    NoteChanged(m_array.back().GetBounds());
    // The glyph two before the new one can no longer turn: it is drawn once, for good.
    if (FirstTurningGlyph() > 0) {
        TSymbol& settled = m_array[FirstTurningGlyph() - 1];
        m_pendingLayer.Add(settled, m_openDrag->PendingTilesBefore());
        m_viewCache.Invalidate(TileGrid::Scaled(settled.GetBounds(), m_viewScale));
    }
    m_layout.Laid(QPoint(x, y));
}

QString TProject::TakeCharacter()
{
    if (m_formText->GetCharacterCount() > 0)
        return m_formText->GetCharacter();
    return QStringLiteral("*");
}

float TProject::GetOffsetFromLastPoint(std::int32_t x, std::int32_t y) const
{
    return m_layout.OffsetFrom(m_view.ToCanvas(QPoint(x, y)));
}

float TProject::GetAngle(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2)
{
    return TStrokeLayout::GetAngle(x1, y1, x2, y2);
}

float TProject::GetAngle(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2,
                         std::int32_t x3, std::int32_t y3)
{
    return TStrokeLayout::GetAngle(x1, y1, x2, y2, x3, y3);
}

void TProject::SetBrush(const QColor& color)
{
    m_brush = QBrush(color);
}

void TProject::SetFont(const Font& fnt)
{
    m_font = fnt;
}

void TProject::SetDistance(float kerning)
{
    m_layout.SetDistance(kerning);
}

void TProject::SetColorMode(EnumColorMode mode)
{
    m_colorMode = mode;
}

void TProject::SetLineMode(EnumLineMode mode)
{
    m_lineMode = mode;
}

void TProject::SetRandomSeed(std::uint32_t seed)
{
    m_layout.SetRandomSeed(seed);
}

} // namespace Zandrel
