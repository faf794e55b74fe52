#pragma once

#include "engine/model/TToolWindows.h"

namespace Zandrel {

class FormSetup;
class FormText;
class TProject;

// Every project made from now on gets the "Text" and "Properties" windows.
void UseToolWindowsForProjects();

// A project's tool windows as the windows they are.
FormSetup* SettingsWindowOf(const TProject& project);
FormText* TextWindowOf(const TProject& project);

} // namespace Zandrel
