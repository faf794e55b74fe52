// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/project/TRemoveStep.h"

#include <tuple>
#include <utility>

namespace Zandrel {

void TRemoveStep::Do()
{
    TakeStroke();
    TPainting& painting = m_project.GetPainting();
    if (const std::shared_ptr<const TGlyphLayer::Tiles> under = m_under.lock()) {
        m_tiles = *under;
        painting.FinishedLayer().Exchange(m_tiles);
    } else if (!m_glyphs.empty()) {
        painting.RebuildFinishedLayer(BoundsOf(m_glyphs), &m_tiles);
    }
}

void TRemoveStep::Undo()
{
    TPainting& painting = m_project.GetPainting();
    if (m_tilesKept)
        painting.FinishedLayer().Exchange(m_tiles);
    else
        for (const TSymbol& glyph : m_glyphs)
            painting.FinishedLayer().Add(glyph);
    painting.Changed(BoundsOf(m_glyphs));
    m_project.PutBackFinished(std::exchange(m_glyphs, Stroke()), m_under);
}

void TRemoveStep::Redo()
{
    TakeStroke();
    TPainting& painting = m_project.GetPainting();
    if (m_tilesKept)
        painting.FinishedLayer().Exchange(m_tiles);
    else if (!m_glyphs.empty())
        painting.RebuildFinishedLayer(BoundsOf(m_glyphs));
}

void TRemoveStep::ForgetTiles()
{
    m_tiles.clear();
    m_tilesKept = false;
    m_under.reset();
}

void TRemoveStep::TakeStroke()
{
    std::tie(m_glyphs, m_under) = m_project.TakeLastFinished();
    m_project.GetPainting().Changed(BoundsOf(m_glyphs));
}

} // namespace Zandrel
