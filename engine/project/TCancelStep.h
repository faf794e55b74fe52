// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/document/TDocument.h"
#include "engine/history/TStep.h"

namespace Zandrel {

// Cancel Text: the pending stroke was thrown away; the step keeps it.
class TCancelStep : public TStep {
public:
    explicit TCancelStep(TDocument& document)
        : m_document(document)
        , m_before(document.Revision(TDocumentPart::Pending))
        , m_after(document.NewRevision())
    {
    }

    void Do() { Redo(); }
    void Undo() override { m_document.ExchangePending(m_glyphs, m_before, m_kept); }
    void Redo() override { m_document.ExchangePending(m_glyphs, m_after, m_kept); }
    qint64 Bytes() const override { return TDocument::Bytes(m_kept); }

private:
    TDocument& m_document;
    TRevision m_before;
    TRevision m_after;
    Stroke m_glyphs;
    TDocument::KeptList m_kept;
};

} // namespace Zandrel
