/*
 * Moves the pending stroke to the end of the finished ones, drawing its glyphs into the finished
 * layer, and takes it back. Where m_under holds tiles, undo and redo swap them with the layer's;
 * without them undo rebuilds the stroke's area and redo draws its glyphs again. The stroke list
 * and m_finishedUnder grow and shrink together.
 */
#include "engine/history/TFinishStep.h"

#include "engine/model/TProject.h"

namespace Zandrel {

TFinishStep::TFinishStep(TProject& project) : m_project(project) {}

void TFinishStep::Do()
{
    for (TSymbol& glyph : m_project.m_array)
        m_project.m_finishedLayer.Add(glyph, m_under.get());
    Finish();
}

void TFinishStep::Undo()
{
    if (m_under) {
        m_project.m_finishedLayer.Exchange(*m_under);
        Unfinish();
        return;
    }
    Unfinish();
    m_project.RebuildFinishedLayer(TProject::BoundsOf(m_project.m_array));
}

void TFinishStep::Redo()
{
    if (m_under)
        m_project.m_finishedLayer.Exchange(*m_under);
    else
        for (TSymbol& glyph : m_project.m_array)
            m_project.m_finishedLayer.Add(glyph);
    Finish();
}

qint64 TFinishStep::Bytes() const
{
    return m_under ? TGlyphLayer::Bytes(*m_under) : 0;
}

void TFinishStep::Finish()
{
    // The bounds are read while m_array still holds the stroke, as the exchange below leaves it
    // empty.
    m_project.Changed(TProject::BoundsOf(m_project.m_array));
    m_project.m_pendingLayer.Clear();
    m_project.m_arrayList.push_back(std::exchange(m_project.m_array, Stroke()));
    m_project.m_finishedUnder.push_back(m_under);
}

void TFinishStep::Unfinish()
{
    m_project.m_array = std::move(m_project.m_arrayList.back());
    m_project.m_arrayList.pop_back();
    m_project.m_finishedUnder.pop_back();
    Stroke& pending = m_project.m_array;
    for (std::size_t i = 0; i < m_project.FirstTurningGlyph(); ++i)
        m_project.m_pendingLayer.Add(pending[i]);
    m_project.Changed(TProject::BoundsOf(m_project.m_array));
}

} // namespace Zandrel
