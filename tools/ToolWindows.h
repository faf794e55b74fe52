// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/model/TToolWindows.h"

class QWidget;

namespace Zandrel {

class FormSetup;
class FormText;
class TProject;

// Every project made from now on gets the "Text" and "Properties" windows.
void UseToolWindowsForProjects();
// From now on they belong to the owner (the main window), which shows them as its
// own, docked or not, once it is shown itself.
void OwnToolWindows(QWidget* owner);

// A project's tool windows as the windows they are.
FormSetup* SettingsWindowOf(const TProject& project);
FormText* TextWindowOf(const TProject& project);

} // namespace Zandrel
