#pragma once

#include <QObject>
#include <QPointer>

class QAction;
class QDockWidget;
class QMainWindow;
class QMenu;

namespace Zandrel {

class TProject;
class ToolWindow;

// Where "Text" and "Properties" are: windows of their own beside the main window,
// or, with "Tool Windows Docked" in the "View" menu, docked into it as one window.
// The choice is remembered between starts and holds for every project.
class ToolWindowDocks : public QObject {
    Q_OBJECT
public:
    ToolWindowDocks(QMainWindow* form, QMenu* viewMenu);

    // The project's tool windows take the layout in force; again once the main window is shown.
    void Adopt(TProject& project);
    QAction* DockedAction() const { return m_docked; }

private:
    void SetDocked(bool docked);
    void Place(ToolWindow* window, QDockWidget* dock, bool docked);

    QMainWindow* m_form;
    QAction* m_docked;
    QDockWidget* m_textDock;
    QDockWidget* m_setupDock;
    QPointer<ToolWindow> m_text;
    QPointer<ToolWindow> m_setup;
};

} // namespace Zandrel
