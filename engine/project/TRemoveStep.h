// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/document/TDocument.h"
#include "engine/history/TStep.h"

namespace Zandrel {

// Remove Last Finished Text: the step keeps the stroke. Taking it away gives the
// finished strokes back the revision they had before it was added.
class TRemoveStep : public TStep {
public:
    explicit TRemoveStep(TDocument& document)
        : m_document(document)
        , m_before(document.Revision(TDocumentPart::Finished))
        , m_after(document.UnderLastFinished())
    {
    }

    void Do() { Redo(); }
    void Undo() override;
    void Redo() override;
    qint64 Bytes() const override { return TDocument::Bytes(m_kept); }

private:
    TDocument& m_document;
    TRevision m_before;
    TRevision m_after;
    Stroke m_glyphs;
    TRevision m_under = 0;
    TDocument::KeptList m_kept;
};

} // namespace Zandrel
