// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/widgets/DrawingArea.h"

namespace Zandrel {

// What a button's drag over the drawing area does: the press, each move while it
// is held, and the release go to the tool the button holds, in the drawing area's
// own pixels. A tool changes the picture through the project alone.
class CanvasTool {
public:
    virtual ~CanvasTool() = default;
    virtual void Press(const MouseEventArgs& e) = 0;
    virtual void Move(const MouseEventArgs& e) = 0;
    virtual void Release(const MouseEventArgs& e) = 0;
};

} // namespace Zandrel
