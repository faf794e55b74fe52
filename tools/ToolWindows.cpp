#include "tools/ToolWindows.h"

#include "engine/model/TProject.h"
#include "tools/FormSetup.h"
#include "tools/FormText.h"

namespace Zandrel {

namespace {

class Windows : public TToolWindows {
public:
    std::unique_ptr<TCharacterSource> MakeText() override
    {
        auto text = std::make_unique<FormText>();
        text->show();
        return text;
    }

    std::unique_ptr<TSettingsSource> MakeSettings(TProject& project) override
    {
        auto settings = std::make_unique<FormSetup>(&project);
        settings->show();
        return settings;
    }
};

} // namespace

void UseToolWindowsForProjects()
{
    static Windows windows;
    TProject::UseToolWindows(windows);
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
