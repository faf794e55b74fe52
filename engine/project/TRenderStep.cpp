// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/project/TRenderStep.h"

#include "engine/paint/TileGrid.h"
#include "platform/graphics/Graphics.h"

#include <QCoreApplication>
#include <QPainter>

#include <algorithm>
#include <unordered_map>

namespace Zandrel {

namespace {

// The sentences the user reads, translatable under this file's name.
struct Messages {
    Q_DECLARE_TR_FUNCTIONS(TRenderStep)
};

} // namespace

Status TRenderStep::Do()
{
    QImage& canvas = m_project.GetCanvas();
    TGlyphLayer& finished = m_project.GetPainting().FinishedLayer();
    const std::vector<QRect> inked = InkedAreas();
    for (const QRect& area : inked)
        m_changed |= area;
    QPainter painter(&canvas);
    if (!painter.isActive())
        return Error{Messages::tr("The finished texts cannot be drawn into this canvas.")};
    m_canvas.Capture(canvas, inked);
    Graphics go(painter);
    const bool layerHasAll =
        std::all_of(inked.begin(), inked.end(), [&finished](const QRect& area) { return finished.Keeps(area); });
    if (finished.GetScale() == 1.0 && layerHasAll) {
        // The finished glyphs are already rasterised at the canvas's pixels: only their tiles reach the canvas.
        finished.Composite(go, QPoint(0, 0), canvas.rect());
    } else {
        go.SetTextRenderingAntiAlias();
        for (const Stroke& stroke : m_project.GetArrayList())
            for (const TSymbol& glyph : stroke)
                glyph.Draw(go, 0, 0);
    }
    painter.end();
    ExchangeStrokes();
    m_project.GetPainting().CanvasChanged(m_changed);
    return {};
}

std::vector<QRect> TRenderStep::InkedAreas() const
{
    std::unordered_map<std::uint64_t, QRect> byTile;
    for (const Stroke& stroke : m_project.GetArrayList()) {
        for (const TSymbol& glyph : stroke) {
            const QRect bounds = glyph.GetBounds();
            const TileGrid::Range tiles = TileGrid::TilesOf(bounds);
            for (int row = tiles.top; row <= tiles.bottom; ++row)
                for (int column = tiles.left; column <= tiles.right; ++column)
                    byTile[TileGrid::Key(column, row)] |= bounds.intersected(TileGrid::TileRect(column, row));
        }
    }
    std::vector<QRect> areas;
    areas.reserve(byTile.size());
    for (const auto& item : byTile)
        areas.push_back(item.second);
    return areas;
}

void TRenderStep::Exchange()
{
    m_canvas.Exchange(m_project.GetCanvas());
    ExchangeStrokes();
    m_project.GetPainting().CanvasChanged(m_changed);
}

void TRenderStep::ExchangeStrokes()
{
    m_project.ExchangeFinished(m_strokes, m_under);
    m_project.GetPainting().ExchangeFinishedLayer(m_finishedLayer);
}

void TRenderStep::ForgetTiles()
{
    m_finishedLayer.Clear();
}

} // namespace Zandrel
