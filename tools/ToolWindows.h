#pragma once

#include "engine/model/TToolWindows.h"

class QWidget;

namespace Zandrel {

class FormSetup;
class FormText;
class TProject;

// Every project made from now on gets the "Text" and "Properties" windows.
void UseToolWindowsForProjects();
// From now on they belong to the owner (the main window), which shows them where
// its layout puts them: as windows of its own or in its docks.
void OwnToolWindows(QWidget* owner);

// A project's tool windows as the windows they are.
FormSetup* SettingsWindowOf(const TProject& project);
FormText* TextWindowOf(const TProject& project);

} // namespace Zandrel
