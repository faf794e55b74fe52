/*
 * Takes the newest finished stroke off the project, keeping its glyphs and the finished layer's
 * tiles, and puts it back on undo. Once the tiles are forgotten, undo draws the glyphs again and
 * redo rebuilds their area.
 */
#include "engine/history/TRemoveStep.h"

namespace Zandrel {

void TRemoveStep::Do()
{
    TakeStroke();
    // The tiles under the stroke are held weakly: while they live, a copy is exchanged, as they
    // are const here, and otherwise the area is rebuilt.
    if (const std::shared_ptr<const TGlyphLayer::Tiles> under = m_under.lock()) {
        m_tiles = *under;
        m_project.m_finishedLayer.Exchange(m_tiles);
    } else if (!m_glyphs.empty()) {
        m_project.RebuildFinishedLayer(TProject::BoundsOf(m_glyphs), &m_tiles);
    }
}

void TRemoveStep::Undo()
{
    if (m_tilesKept)
        m_project.m_finishedLayer.Exchange(m_tiles);
    else
        for (TSymbol& glyph : m_glyphs)
            m_project.m_finishedLayer.Add(glyph);
    m_project.Changed(TProject::BoundsOf(m_glyphs));
    m_project.m_arrayList.push_back(std::exchange(m_glyphs, Stroke()));
    m_project.m_finishedUnder.push_back(m_under);
}

void TRemoveStep::Redo()
{
    TakeStroke();
    if (m_tilesKept)
        m_project.m_finishedLayer.Exchange(m_tiles);
    else if (!m_glyphs.empty())
        m_project.RebuildFinishedLayer(TProject::BoundsOf(m_glyphs));
}

void TRemoveStep::ForgetTiles()
{
    m_tiles.clear();
    m_tilesKept = false;
    m_under.reset();
}

void TRemoveStep::TakeStroke()
{
    m_glyphs = std::move(m_project.m_arrayList.back());
    m_project.m_arrayList.pop_back();
    m_under = m_project.m_finishedUnder.back();
    m_project.m_finishedUnder.pop_back();
    m_project.Changed(TProject::BoundsOf(m_glyphs));
}

} // namespace Zandrel
