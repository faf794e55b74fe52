// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/document/TDocument.h"
#include "engine/history/TStep.h"
#include "engine/paint/TCanvasPatches.h"
#include "platform/Result.h"

#include <functional>
#include <vector>

namespace Zandrel {

class Graphics;

// Render All Finished Texts to Image. It keeps the finished strokes and, of the
// canvas, only the areas that their glyphs cover.
class TRenderStep : public TStep {
public:
    // Draws the finished glyphs, given the areas they ink, onto a context in canvas pixels.
    using DrawFinished = std::function<void(Graphics&, const std::vector<QRect>&)>;

    explicit TRenderStep(TDocument& document)
        : m_document(document)
        , m_before(document.Revision(TDocumentPart::Finished))
        , m_after(document.NewRevision())
    {
    }

    // Draws the finished strokes into the canvas and forgets them; on failure nothing changes.
    Status Do(const DrawFinished& draw);
    void Undo() override { Exchange(m_before); }
    void Redo() override { Exchange(m_after); }
    qint64 Bytes() const override { return m_canvas.Bytes() + TDocument::Bytes(m_kept); }

private:
    // The area that the finished glyphs cover in each tile they reach.
    std::vector<QRect> InkedAreas() const;
    void Exchange(TRevision to);

    TDocument& m_document;
    TRevision m_before;
    TRevision m_after;
    TCanvasPatches m_canvas;
    QRect m_changed;
    std::vector<Stroke> m_strokes;
    std::vector<TDocument::Placed> m_placed;
    TDocument::KeptList m_kept;
};

} // namespace Zandrel
