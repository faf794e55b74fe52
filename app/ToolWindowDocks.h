// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QPointer>

class QAction;
class QDockWidget;
class QMainWindow;
class QMenu;

namespace Zandrel {

class ProjectWindows;
class ToolWindow;

// Where "Text" and "Properties" are: windows of their own beside the main window,
// or, with "Tool Windows Docked" in the "View" menu, docked into it as one window;
// and whether each is shown, by "View" → "Text" and "Properties", which their close
// buttons untick. The choices are remembered between starts and hold for every project.
class ToolWindowDocks : public QObject {
    Q_OBJECT
public:
    ToolWindowDocks(QMainWindow* form, QMenu* viewMenu);

    // The project's tool windows take the layout in force; again once the main window is shown.
    void Adopt(const ProjectWindows& windows);
    QAction* DockedAction() const { return m_docked; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // A tool window, the dock it goes into and the "View" item that shows it.
    struct Place {
        QPointer<ToolWindow> window;
        QDockWidget* dock;
        QAction* shown;
    };
    QAction* AddShownItem(QMenu* viewMenu, const QString& caption, const QString& name, const QString& window);
    void SetDocked(bool docked);
    void Show(Place& place, bool docked);

    QMainWindow* m_form;
    QAction* m_docked;
    // "Properties" above "Text", as they stand at the screen's edge.
    Place m_setup;
    Place m_text;
};

} // namespace Zandrel
