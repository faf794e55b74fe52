// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/project/TFinishStep.h"

namespace Zandrel {

// Both new revisions are drawn once, here, and every redo passes the same ones. The pairs of
// revisions therefore repeat on each undo and redo, and that is how tiles kept for them can be
// found again.
TFinishStep::TFinishStep(TDocument& document)
    : m_document(document)
    , m_pendingBefore(document.Revision(TDocumentPart::Pending))
    , m_pendingAfter(document.NewRevision())
    , m_finishedBefore(document.Revision(TDocumentPart::Finished))
    , m_finishedAfter(document.NewRevision())
{
}

void TFinishStep::Undo()
{
    m_document.UnfinishLast(m_pendingBefore, m_finishedBefore, m_kept);
}

void TFinishStep::Redo()
{
    m_document.FinishPending(m_pendingAfter, m_finishedAfter, m_kept);
}

} // namespace Zandrel
