// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/project/TRenderStep.h"

#include "engine/paint/TileGrid.h"
#include "platform/graphics/Graphics.h"

#include <QCoreApplication>
#include <QPainter>

#include <unordered_map>

namespace Zandrel {

namespace {

// The sentences the user reads, translatable under this file's name.
struct Messages {
    Q_DECLARE_TR_FUNCTIONS(TRenderStep)
};

} // namespace

Status TRenderStep::Do(const DrawFinished& draw)
{
    const std::vector<QRect> inked = InkedAreas();
    // The union is kept in m_changed, since Exchange must announce the same area at undo and redo.
    for (const QRect& area : inked)
        m_changed |= area;
    Status drawn;
    m_document.ChangePixels(m_changed, [&](QImage& canvas) {
        QPainter painter(&canvas);
        if (!painter.isActive()) {
            // The callback returns nothing, so its failure travels out through drawn, before any
            // pixel is captured or the strokes leave the document.
            drawn = Error{Messages::tr("The finished texts cannot be drawn into this canvas.")};
            return;
        }
        // Must come before draw: these are the pixels without the texts, which undo brings back.
        m_canvas.Capture(canvas, inked);
        Graphics go(painter);
        draw(go, inked);
    });
    if (!drawn)
        return drawn;
    m_document.ExchangeFinished(m_strokes, m_placed, m_after, m_kept);
    return {};
}

std::vector<QRect> TRenderStep::InkedAreas() const
{
    std::unordered_map<std::uint64_t, QRect> byTile;
    for (const Stroke& stroke : m_document.Finished()) {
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

void TRenderStep::Exchange(TRevision to)
{
    // Undo and redo are the same swap: each leaves the other state's pixels and strokes in the
    // step, and only the revision differs.
    m_document.ChangePixels(m_changed, [this](QImage& canvas) { m_canvas.Exchange(canvas); });
    m_document.ExchangeFinished(m_strokes, m_placed, to, m_kept);
}

} // namespace Zandrel
