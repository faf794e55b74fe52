// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/history/TStep.h"
#include "engine/paint/TGlyphLayer.h"

#include <memory>

namespace Zandrel {

class TProject;

// Finish Text: the pending stroke became the last finished one. Its pending
// layer is not kept: undo draws it again, which costs what finishing cost.
class TFinishStep : public TStep {
public:
    explicit TFinishStep(TProject& project);

    // Draws the pending stroke into the finished layer, noting the tiles as they were, and finishes it.
    void Do();
    void Undo() override;
    void Redo() override;
    qint64 Bytes() const override;
    void ForgetTiles() override { m_under.reset(); }

private:
    void Finish();
    void Unfinish();

    TProject& m_project;
    // While the stroke is finished: the finished layer's tiles as they were under it,
    // which Remove Last Finished Text puts back; null once let go.
    std::shared_ptr<TGlyphLayer::Tiles> m_under = std::make_shared<TGlyphLayer::Tiles>();
};

} // namespace Zandrel
