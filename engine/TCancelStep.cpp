#include "engine/TCancelStep.h"

namespace Zandrel {

void TCancelStep::Exchange()
{
    m_project.Changed(TProject::BoundsOf(m_project.m_array) | TProject::BoundsOf(m_glyphs));
    std::swap(m_project.m_array, m_glyphs);
    std::swap(m_project.m_pendingLayer, m_pendingLayer);
    // A layer kept from another resolution, or the empty one the step started with, is drawn again.
    if (m_project.m_pendingLayer.GetScale() != m_project.m_scale) {
        m_project.m_pendingLayer.SetScale(m_project.m_scale);
        m_project.RebuildPendingLayer(QRect());
    }
}

void TCancelStep::ForgetTiles()
{
    m_pendingLayer.Clear();
}

} // namespace Zandrel
