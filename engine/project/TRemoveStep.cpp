// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/project/TRemoveStep.h"

#include <tuple>
#include <utility>

namespace Zandrel {

// The last finished stroke moves between document and step, so undo puts back the very glyphs that
// redo took.
void TRemoveStep::Undo()
{
    m_document.PutBackFinished(std::exchange(m_glyphs, Stroke()), m_under, m_before, m_kept);
}

void TRemoveStep::Redo()
{
    std::tie(m_glyphs, m_under) = m_document.TakeLastFinished(m_after, m_kept);
}

} // namespace Zandrel
