// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/WindowsOf.h"

#include "engine/project/TProject.h"
#include "tools/FormSetup.h"
#include "tools/FormText.h"

#include <QApplication>

namespace Zandrel::Testing {

namespace {

// Scans the application's widgets, nested ones included, and returns the first of type Window that
// shows accepts; the cast skips other types.
template <typename Window, typename Shows>
Window* Find(Shows&& shows)
{
    for (QWidget* widget : QApplication::allWidgets())
        if (auto* window = qobject_cast<Window*>(widget); window && shows(*window))
            return window;
    return nullptr;
}

} // namespace

FormSetup* SettingsWindowOf(const TProject& project)
{
    return Find<FormSetup>([&project](const FormSetup& window) { return &window.GetProject() == &project; });
}

FormText* TextWindowOf(const TProject& project)
{
    // Matched by the address of the text it lays, so another project's text with the same contents
    // does not count.
    return Find<FormText>([&project](const FormText& window) { return &window.GetLayingText() == &project.GetText(); });
}

} // namespace Zandrel::Testing
