/*
 * Swaps the project's pending glyphs and their layer with the pair kept here, so that a second
 * exchange restores the first state.
 */
#include "engine/history/TCancelStep.h"

namespace Zandrel {

void TCancelStep::Exchange()
{
    m_project.Changed(TProject::BoundsOf(m_project.m_array) | TProject::BoundsOf(m_glyphs));
    std::swap(m_project.m_array, m_glyphs);
    std::swap(m_project.m_pendingLayer, m_pendingLayer);
    m_project.FitToScale(m_project.m_pendingLayer, &TProject::RebuildPendingLayer);
}

void TCancelStep::ForgetTiles()
{
    m_pendingLayer.Clear();
}

} // namespace Zandrel
