// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/tools/PanTool.h"

#include "app/TMouseLogic.h"
#include "engine/core/Geometry.h"

#include <cstdint>
#include <utility>

namespace Zandrel {

// Takes positions and offsets from the shared pointer logic: each move hands on the offset it
// holds, and a release is compared with the press it recorded.
PanTool::PanTool(const TMouseLogic& pointer, std::function<void(QPoint offset)> pan,
                 std::function<void(QPoint at)> click)
    : m_pointer(pointer)
    , m_pan(std::move(pan))
    , m_click(std::move(click))
{
}

void PanTool::Press(const MouseEventArgs&) {}

void PanTool::Move(const MouseEventArgs&)
{
    m_pan(m_pointer.GetOffset());
}

void PanTool::Release(const MouseEventArgs& e)
{
    const QPoint pressed = m_pointer.GetRMBDown();
    // Widened to 64 bits so that subtracting two distant int coordinates cannot overflow; a
    // release 3 pixels straight to the right is already no click.
    if (Length(std::int64_t(pressed.x()) - e.X, std::int64_t(pressed.y()) - e.Y) < kClickDistance)
        m_click(QPoint(e.X, e.Y));
}

} // namespace Zandrel
