// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace Zandrel {

class FormSetup;
class FormText;
class TProject;

namespace Testing {

// The "Properties" and "Text" windows that show the project, wherever they are (docked or not); null when none does.
FormSetup* SettingsWindowOf(const TProject& project);
FormText* TextWindowOf(const TProject& project);

} // namespace Testing
} // namespace Zandrel
