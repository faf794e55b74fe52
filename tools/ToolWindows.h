// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPointer>

class QWidget;

namespace Zandrel {

class FormSetup;
class FormText;
class TProject;

// A project's "Text" and "Properties" windows, views of its text and drawing values,
// for as long as they live; the project outlives them. Without an owner they show at
// once; an owner (the main window) shows them itself, as its layout has them: a window
// it keeps hidden never shows on its own first, and one shown first and docked at once
// races with the window manager, which may still frame it once it is in the dock.
class ProjectWindows {
public:
    explicit ProjectWindows(TProject& project, QWidget* owner = nullptr);
    ~ProjectWindows();
    ProjectWindows(const ProjectWindows&) = delete;
    ProjectWindows& operator=(const ProjectWindows&) = delete;

    FormSetup* Settings() const;
    FormText* Text() const;
    // Closes the settings window, then the text window; again when they go.
    void Close();

private:
    QPointer<FormText> m_text;
    QPointer<FormSetup> m_setup;
};

} // namespace Zandrel
