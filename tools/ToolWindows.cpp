// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/ToolWindows.h"

#include "engine/model/TProject.h"
#include "tools/FormSetup.h"
#include "tools/FormText.h"

#include <QPointer>

namespace Zandrel {

namespace {

class Windows : public TToolWindows {
public:
    std::unique_ptr<TCharacterSource> MakeText() override
    {
        auto text = std::make_unique<FormText>();
        Present(*text);
        return text;
    }

    std::unique_ptr<TSettingsSource> MakeSettings(TProject& project) override
    {
        auto settings = std::make_unique<FormSetup>(&project);
        Present(*settings);
        return settings;
    }

    QPointer<QWidget> owner;

private:
    // Shown at once when nothing owns it. An owner shows it itself, as its layout
    // has it: a window it keeps hidden never shows on its own first, and one shown
    // first and docked at once races with the window manager, which may still frame
    // it once it is in the dock.
    void Present(ToolWindow& window) const
    {
        if (!owner)
            window.show();
    }
};

Windows& TheWindows()
{
    static Windows windows;
    return windows;
}

} // namespace

void UseToolWindowsForProjects()
{
    TProject::UseToolWindows(TheWindows());
}

void OwnToolWindows(QWidget* owner)
{
    TheWindows().owner = owner;
}

FormSetup* SettingsWindowOf(const TProject& project)
{
    return static_cast<FormSetup*>(project.GetFormSetup());
}

FormText* TextWindowOf(const TProject& project)
{
    return static_cast<FormText*>(project.GetFormText());
}

} // namespace Zandrel
