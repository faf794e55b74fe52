// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/history/TStep.h"
#include "engine/paint/TCanvasPatches.h"
#include "engine/paint/TGlyphLayer.h"
#include "engine/project/TProject.h"
#include "platform/Result.h"

namespace Zandrel {

// Render All Finished Texts to Image. It keeps the finished strokes and, of the
// canvas, only the areas that their glyphs cover.
class TRenderStep : public TStep {
public:
    explicit TRenderStep(TProject& project) : m_project(project) {}

    // Draws the finished strokes into the canvas and forgets them; on failure nothing changes.
    Status Do();
    void Undo() override { Exchange(); }
    void Redo() override { Exchange(); }
    qint64 Bytes() const override { return m_canvas.Bytes() + m_finishedLayer.Bytes(); }
    void ForgetTiles() override;

private:
    // The area that the finished glyphs cover in each tile they reach.
    std::vector<QRect> InkedAreas() const;
    void Exchange();
    // Puts the finished strokes and their layer in place of the project's.
    void ExchangeStrokes();

    TProject& m_project;
    TCanvasPatches m_canvas;
    QRect m_changed;
    std::vector<Stroke> m_strokes;
    std::vector<TProject::TilesUnder> m_under;
    TGlyphLayer m_finishedLayer;
};

} // namespace Zandrel
