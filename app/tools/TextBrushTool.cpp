// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/tools/TextBrushTool.h"

#include "engine/project/TProject.h"

#include <utility>

namespace Zandrel {

namespace {

// Turns each mouse event into a pen sample for the project and hands the status that comes back to
// the callback. The project is asked for again at each event rather than kept, so it may change
// between events; while there is none, the event is dropped and nothing is shown.
TPenSample SampleOf(const MouseEventArgs& e)
{
    return TPenSample{e.Position, e.Time, e.Pressure, e.Tilt};
}

} // namespace

TextBrushTool::TextBrushTool(std::function<TProject*()> project, std::function<void(const Status&)> shown)
    : m_project(std::move(project))
    , m_shown(std::move(shown))
{
}

void TextBrushTool::Press(const MouseEventArgs& e)
{
    if (TProject* project = m_project())
        m_shown(project->Press(SampleOf(e)));
}

void TextBrushTool::Move(const MouseEventArgs& e)
{
    if (TProject* project = m_project())
        m_shown(project->DragTo(SampleOf(e)));
}

void TextBrushTool::Release(const MouseEventArgs& e)
{
    if (TProject* project = m_project())
        m_shown(project->Release(SampleOf(e)));
}

} // namespace Zandrel
