// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/ToolWindowDocks.h"

#include "platform/SettingsKeys.h"
#include "platform/widgets/ToolWindow.h"
#include "tools/FormSetup.h"
#include "tools/FormText.h"
#include "tools/ToolWindows.h"

#include <QAction>
#include <QDockWidget>
#include <QEvent>
#include <QMainWindow>
#include <QMenu>
#include <QSettings>

#include <utility>

namespace Zandrel {

namespace {

// The object names of the tool windows, under which their choices are remembered.
const QString kSetupName = QStringLiteral("FormSetup");
const QString kTextName = QStringLiteral("FormText");

// The dock starts empty and hidden; Show puts a window into it and makes it visible once one is
// adopted.
QDockWidget* MakeDock(QMainWindow* form, const QString& name, Qt::DockWidgetArea area)
{
    auto* dock = new QDockWidget(form);
    dock->setObjectName(name);
    dock->setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable |
                      QDockWidget::DockWidgetFloatable);
    form->addDockWidget(area, dock);
    dock->hide();
    return dock;
}

} // namespace

ToolWindowDocks::ToolWindowDocks(QMainWindow* form, QMenu* viewMenu)
    : QObject(form)
    , m_form(form)
    , m_setup{nullptr, MakeDock(form, QStringLiteral("setupDock"), Qt::RightDockWidgetArea), nullptr}
    , m_text{nullptr, MakeDock(form, QStringLiteral("textDock"), Qt::RightDockWidgetArea), nullptr}
{
    viewMenu->addSeparator();
    m_setup.shown = AddShownItem(viewMenu, tr("&Properties"), QStringLiteral("setupWindowItem"), kSetupName);
    m_text.shown = AddShownItem(viewMenu, tr("&Text"), QStringLiteral("textWindowItem"), kTextName);
    m_docked = viewMenu->addAction(tr("Tool &Windows Docked"));
    m_docked->setObjectName(QStringLiteral("toolWindowsDockedItem"));
    m_docked->setCheckable(true);
    // The remembered choice is set before toggled is connected, so restoring it neither writes it
    // back nor lays out windows that are not there yet.
    m_docked->setChecked(QSettings().value(SettingsKeys::kToolWindowsDocked, false).toBool());
    connect(m_docked, &QAction::toggled, this, [this](bool docked) {
        QSettings().setValue(SettingsKeys::kToolWindowsDocked, docked);
        SetDocked(docked);
    });
    for (Place* place : {&m_setup, &m_text}) {
        // A docked tool window is closed with its project only: its dock's close button hides it.
        place->dock->installEventFilter(this);
        // AddShownItem connected its own handler first, so the choice is saved before the window
        // is shown or hidden.
        connect(place->shown, &QAction::toggled, this, [this, place] { Show(*place, m_docked->isChecked()); });
    }
}

QAction* ToolWindowDocks::AddShownItem(QMenu* viewMenu, const QString& caption, const QString& name,
                                       const QString& window)
{
    QAction* item = viewMenu->addAction(caption);
    item->setObjectName(name);
    item->setCheckable(true);
    const QString key = SettingsKeys::WindowShown(window);
    // Without a remembered choice the window counts as shown.
    item->setChecked(QSettings().value(key, true).toBool());
    connect(item, &QAction::toggled, this, [key](bool shown) { QSettings().setValue(key, shown); });
    return item;
}

// May be called again with the same windows: those already held are skipped, so CloseAsked is not
// connected twice, but the layout is applied anew each time.
void ToolWindowDocks::Adopt(const ProjectWindows& shown)
{
    const std::pair<Place*, ToolWindow*> windows[] = {{&m_setup, shown.Settings()}, {&m_text, shown.Text()}};
    for (auto [place, window] : windows) {
        if (place->window == window)
            continue;
        place->window = window;
        QAction* shown = place->shown;
        // Unticking the item does the rest: its toggled signal saves the choice and has Show hide
        // the window.
        connect(window, &ToolWindow::CloseAsked, shown, [shown] { shown->setChecked(false); });
    }
    SetDocked(m_docked->isChecked());
}

// Closing a dock only unticks its item here; the event is passed on, so the dock still closes in
// the usual way.
bool ToolWindowDocks::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Close)
        for (Place* place : {&m_setup, &m_text})
            if (watched == place->dock)
                place->shown->setChecked(false);
    return QObject::eventFilter(watched, event);
}

void ToolWindowDocks::SetDocked(bool docked)
{
    Show(m_setup, docked);
    Show(m_text, docked);
}

// Brings one window in line with the two choices, docked and shown, from whatever state it is in,
// so repeating it does no harm. Without a window, before the first Adopt or after the project's
// window is destroyed, it does nothing.
void ToolWindowDocks::Show(Place& place, bool docked)
{
    ToolWindow* window = place.window;
    if (!window)
        return;
    const bool shown = place.shown->isChecked();
    // Asked of the dock itself, since the menu item may already have changed while the window has
    // not yet moved.
    const bool isDocked = place.dock->widget() == window;
    if (docked && !isDocked)
        window->Dock(place.dock);
    // When windows are to float, this hides the dock, even if its window stays inside.
    place.dock->setVisible(docked && shown);
    if (docked)
        return;
    // A window hidden by choice may stay in its hidden dock until it is shown again.
    if (!shown) {
        if (!isDocked)
            window->hide();
    } else if (isDocked) {
        // Still in the dock but wanted outside, so it is taken out to stand beside the main
        // window.
        window->Float(m_form);
    } else if (!window->isVisible() && m_form->isVisible()) {
        // Already out of the dock but hidden. This waits until the main window is visible, which
        // is why Adopt is called again once that is shown.
        window->SetOwner(m_form);
        window->show();
    }
}

} // namespace Zandrel
