// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/tools/CanvasTool.h"
#include "platform/Result.h"

#include <functional>

namespace Zandrel {

class TProject;

// The text brush: a drag lays the text's glyphs along it, as the project's
// spacing and dynamics say, with whatever the pointer or the pen reports.
class TextBrushTool : public CanvasTool {
public:
    // The project drawn on, and what is shown after each event: a refusal, the
    // commands' states and the area that changed.
    TextBrushTool(std::function<TProject*()> project, std::function<void(const Status&)> shown);
    void Press(const MouseEventArgs& e) override;
    void Move(const MouseEventArgs& e) override;
    void Release(const MouseEventArgs& e) override;

private:
    std::function<TProject*()> m_project;
    std::function<void(const Status&)> m_shown;
};

} // namespace Zandrel
