// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/project/TFinishStep.h"

#include "engine/project/TProject.h"

namespace Zandrel {

TFinishStep::TFinishStep(TProject& project) : m_project(project) {}

void TFinishStep::Do()
{
    for (const TSymbol& glyph : m_project.GetArray())
        m_project.GetPainting().FinishedLayer().Add(glyph, m_under.get());
    Finish();
}

void TFinishStep::Undo()
{
    TPainting& painting = m_project.GetPainting();
    if (m_under) {
        painting.FinishedLayer().Exchange(*m_under);
        Unfinish();
        return;
    }
    Unfinish();
    painting.RebuildFinishedLayer(BoundsOf(m_project.GetArray()));
}

void TFinishStep::Redo()
{
    TGlyphLayer& finished = m_project.GetPainting().FinishedLayer();
    if (m_under)
        finished.Exchange(*m_under);
    else
        for (const TSymbol& glyph : m_project.GetArray())
            finished.Add(glyph);
    Finish();
}

qint64 TFinishStep::Bytes() const
{
    return m_under ? TGlyphLayer::Bytes(*m_under) : 0;
}

void TFinishStep::Finish()
{
    TPainting& painting = m_project.GetPainting();
    painting.Changed(BoundsOf(m_project.GetArray()));
    painting.PendingLayer().Clear();
    m_project.FinishPending(m_under);
}

void TFinishStep::Unfinish()
{
    m_project.UnfinishLast();
    TPainting& painting = m_project.GetPainting();
    painting.RebuildPendingLayer(QRect());
    painting.Changed(BoundsOf(m_project.GetArray()));
}

} // namespace Zandrel
