// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/ToolWindows.h"

#include "engine/project/TProject.h"
#include "tools/FormSetup.h"
#include "tools/FormText.h"

namespace Zandrel {

// Creates a project's text and settings windows and closes and deletes them at the end. QPointer
// turns null when a window is destroyed elsewhere, so Close skips it and deleting it does nothing.
ProjectWindows::ProjectWindows(TProject& project, QWidget* owner)
    : m_text(new FormText(project.GetText()))
    , m_setup(new FormSetup(project))
{
    if (owner)
        return;
    m_text->show();
    m_setup->show();
}

ProjectWindows::~ProjectWindows()
{
    Close();
    delete m_setup;
    delete m_text;
}

void ProjectWindows::Close()
{
    for (ToolWindow* window : {static_cast<ToolWindow*>(m_setup), static_cast<ToolWindow*>(m_text)})
        if (window)
            window->Close();
}

// Null once the window has been destroyed.
FormSetup* ProjectWindows::Settings() const
{
    return m_setup;
}

FormText* ProjectWindows::Text() const
{
    return m_text;
}

} // namespace Zandrel
