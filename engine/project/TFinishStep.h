// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/document/TDocument.h"
#include "engine/history/TStep.h"

namespace Zandrel {

// Finish Text: the pending stroke became the last finished one.
class TFinishStep : public TStep {
public:
    explicit TFinishStep(TDocument& document);

    void Do() { Redo(); }
    void Undo() override;
    void Redo() override;
    qint64 Bytes() const override { return TDocument::Bytes(m_kept); }

private:
    TDocument& m_document;
    TRevision m_pendingBefore;
    TRevision m_pendingAfter;
    TRevision m_finishedBefore;
    TRevision m_finishedAfter;
    TDocument::KeptList m_kept;
};

} // namespace Zandrel
