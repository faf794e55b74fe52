#include "app/ToolWindowDocks.h"

#include "engine/model/TProject.h"
#include "platform/SettingsKeys.h"
#include "platform/widgets/ToolWindow.h"
#include "tools/FormSetup.h"
#include "tools/FormText.h"
#include "tools/ToolWindows.h"

#include <QAction>
#include <QDockWidget>
#include <QMainWindow>
#include <QMenu>
#include <QSettings>

namespace Zandrel {

namespace {

QDockWidget* MakeDock(QMainWindow* form, const QString& name, Qt::DockWidgetArea area)
{
    auto* dock = new QDockWidget(form);
    dock->setObjectName(name);
    // A tool window is closed only with its project: a dock may move and float, not close.
    dock->setFeatures(QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable);
    form->addDockWidget(area, dock);
    dock->hide();
    return dock;
}

} // namespace

ToolWindowDocks::ToolWindowDocks(QMainWindow* form, QMenu* viewMenu)
    : QObject(form)
    , m_form(form)
    , m_textDock(MakeDock(form, QStringLiteral("textDock"), Qt::RightDockWidgetArea))
    , m_setupDock(MakeDock(form, QStringLiteral("setupDock"), Qt::RightDockWidgetArea))
{
    viewMenu->addSeparator();
    m_docked = viewMenu->addAction(tr("Tool &Windows Docked"));
    m_docked->setObjectName(QStringLiteral("toolWindowsDockedItem"));
    m_docked->setCheckable(true);
    m_docked->setChecked(QSettings().value(SettingsKeys::kToolWindowsDocked, false).toBool());
    connect(m_docked, &QAction::toggled, this, [this](bool docked) {
        QSettings().setValue(SettingsKeys::kToolWindowsDocked, docked);
        SetDocked(docked);
    });
}

void ToolWindowDocks::Adopt(TProject& project)
{
    m_setup = SettingsWindowOf(project);
    m_text = TextWindowOf(project);
    SetDocked(m_docked->isChecked());
}

void ToolWindowDocks::SetDocked(bool docked)
{
    // "Properties" above "Text", as they stand at the screen's edge.
    Place(m_setup, m_setupDock, docked);
    Place(m_text, m_textDock, docked);
    m_setupDock->setVisible(docked);
    m_textDock->setVisible(docked);
}

void ToolWindowDocks::Place(ToolWindow* window, QDockWidget* dock, bool docked)
{
    if (!window)
        return;
    const bool isDocked = dock->widget() == window;
    if (docked && !isDocked) {
        window->Dock(dock);
    } else if (!docked && isDocked) {
        window->Float(m_form);
    } else if (!docked && !window->isVisible() && m_form->isVisible()) {
        window->SetOwner(m_form);
        window->show();
    }
}

} // namespace Zandrel
