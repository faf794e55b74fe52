// SPDX-License-Identifier: GPL-3.0-or-later
// How the painting follows the document: each change brings the caches along,
// exchanging the tiles kept from an earlier change between the same two revisions
// where there are some, and drawing the glyphs it changed otherwise.
#include "engine/paint/TPainting.h"

#include "platform/graphics/Graphics.h"

#include <algorithm>

namespace Zandrel {

void TPainting::Changing(TDocumentPart part)
{
    if (part == TDocumentPart::Pending)
        RefinePending();
    else if (part == TDocumentPart::Finished)
        RefineAll();
}

TKeptHandle TPainting::Changed(const TDocumentChange& change)
{
    if (change.part == TDocumentPart::Pixels) {
        m_canvasLevels.Update(Canvas(), change.area);
        AreaChanged(change.area);
        return nullptr;
    }
    if (change.kind == TDocumentChange::Kind::Turned) {
        // Only a glyph drawn at each repaint changed.
        NoteChanged(change.area);
        return nullptr;
    }
    const bool pending = change.part == TDocumentPart::Pending;
    TRevision& cameFrom = pending ? m_pendingCameFrom : m_finishedCameFrom;
    std::shared_ptr<TTileMementos::Memento> memento;
    if (change.from == change.to) {
        // The part grows within a change already begun, a drag laying its glyphs.
        memento = m_mementos.Find(change.part, cameFrom, change.to);
    } else {
        cameFrom = change.from;
        memento = m_mementos.Find(change.part, change.from, change.to);
        if (memento) {
            TGlyphLayer& layer = pending ? m_pendingLayer : m_finishedLayer;
            if (memento->whole)
                layer.ExchangeAll(memento->tiles);
            else
                layer.Exchange(memento->tiles);
            Followed(change.part);
            AreaChanged(change.area);
            return memento;
        }
        memento = m_mementos.Make(change.part, change.from, change.to);
    }
    const bool emptied = pending ? Pending().empty() : Finished().empty();
    if (memento && change.kind == TDocumentChange::Kind::Replaced && emptied) {
        // Emptied, as by Cancel, Finish or Render: the layer's tiles go whole.
        (pending ? m_pendingLayer : m_finishedLayer).ExchangeAll(memento->tiles);
        memento->whole = true;
        Followed(change.part);
        AreaChanged(change.area);
        return memento;
    }
    FollowGlyphs(change, memento ? &memento->tiles : nullptr);
    return memento;
}

void TPainting::FollowGlyphs(const TDocumentChange& change, TGlyphLayer::Tiles* before)
{
    const bool pending = change.part == TDocumentPart::Pending;
    if (change.kind != TDocumentChange::Kind::Grown) {
        if (pending)
            RebuildPendingLayer(change.area, before);
        else
            RebuildFinishedLayer(change.area, before);
    } else if (pending) {
        // The glyphs that can no longer turn are drawn once, for good.
        for (std::size_t i = m_settledGlyphs; i < FirstTurningGlyph(); ++i) {
            m_pendingLayer.Add(Pending()[i], before);
            m_viewCache.Invalidate(TileGrid::Scaled(Pending()[i].GetBounds(), m_viewScale));
        }
    } else {
        for (std::size_t i = m_drawnStrokes; i < Finished().size(); ++i)
            for (const TSymbol& glyph : Finished()[i])
                m_finishedLayer.Add(glyph, before);
    }
    Followed(change.part);
    if (pending && change.kind == TDocumentChange::Kind::Grown)
        NoteChanged(change.area);
    else
        AreaChanged(change.area);
}

void TPainting::Followed(TDocumentPart part)
{
    // A change to both parts is heard one part at a time, the other already changed.
    if (part == TDocumentPart::Pending)
        m_settledGlyphs = FirstTurningGlyph();
    else
        m_drawnStrokes = Finished().size();
}

void TPainting::DrawFinished(Graphics& g, const std::vector<QRect>& inked)
{
    RefineAll();
    const bool layerHasAll = std::all_of(inked.begin(), inked.end(),
                                         [this](const QRect& area) { return m_finishedLayer.Keeps(area); });
    if (m_finishedLayer.GetScale() == 1.0 && layerHasAll) {
        // The finished glyphs are already rasterised at the canvas's pixels: only their tiles are drawn.
        m_finishedLayer.Composite(g, QPoint(0, 0), Canvas().rect());
        return;
    }
    g.SetTextRenderingAntiAlias();
    for (const Stroke& stroke : Finished())
        for (const TSymbol& glyph : stroke)
            glyph.Draw(g, 0, 0);
}

} // namespace Zandrel
