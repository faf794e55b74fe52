// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/tools/CanvasTool.h"

#include <QPoint>

#include <functional>

namespace Zandrel {

class TMouseLogic;

// Panning: a drag moves the view with the pointer, each move by the pointer's
// offset from where it moved last (before the press, too); a click (a press and
// release closer than a few pixels) asks for the context menu there instead.
class PanTool : public CanvasTool {
public:
    // A press and release closer than this are a click.
    static constexpr float kClickDistance = 3.0f;

    PanTool(const TMouseLogic& pointer, std::function<void(QPoint offset)> pan, std::function<void(QPoint at)> click);
    void Press(const MouseEventArgs& e) override;
    void Move(const MouseEventArgs& e) override;
    void Release(const MouseEventArgs& e) override;

private:
    const TMouseLogic& m_pointer;
    std::function<void(QPoint)> m_pan;
    std::function<void(QPoint)> m_click;
};

} // namespace Zandrel
