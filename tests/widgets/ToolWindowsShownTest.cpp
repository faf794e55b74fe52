// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/SettingsKeys.h"
#include "tools/FormSetup.h"
#include "tools/FormText.h"
#include "widgets/CommandsFixture.h"
#include "support/WindowsOf.h"

#include <QAction>
#include <QDockWidget>
#include <QSettings>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

#include <array>
#include <tuple>

namespace Zandrel {
namespace {

using namespace Testing;

// A tool window's close button hides it, and its "View" item shows it again: as
// a window of its own and docked, for the next project and the next start.
class ToolWindowsShown : public Commands {
protected:
    void SetUp() override
    {
        // The base class comes first, because Start() needs the form.
        Commands::SetUp();
        Start();
    }

    // Kept apart from SetUp() so that a test can call it again after replacing the form. The
    // actions are children of the form, so they must be looked up anew each time.
    void Start()
    {
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        setupItem = form->findChild<QAction*>(QStringLiteral("setupWindowItem"));
        textItem = form->findChild<QAction*>(QStringLiteral("textWindowItem"));
        docked = form->findChild<QAction*>(QStringLiteral("toolWindowsDockedItem"));
        ASSERT_TRUE(setupItem && textItem && docked);
    }

    // Looked up through the current project on every call, since a new project brings windows of
    // its own and a stored pointer would go stale.
    QWidget* Setup() const { return SettingsWindowOf(project()); }
    QWidget* Text() const { return TextWindowOf(project()); }
    QDockWidget* Dock(const char* name) const { return form->findChild<QDockWidget*>(QString::fromLatin1(name)); }

    // Whether each window shows, as a window of its own or in its dock, and its item says so.
    void ExpectShown(bool setup, bool text, const char* when) const
    {
        // The mode is read from the menu item itself, so callers state only which windows should
        // show, not whether they are docked.
        const bool inDocks = docked->isChecked();
        const std::array<std::tuple<QWidget*, QDockWidget*, QAction*, bool>, 2> windows = {
            {{Setup(), Dock("setupDock"), setupItem, setup}, {Text(), Dock("textDock"), textItem, text}}};
        for (const auto& [window, dock, item, shown] : windows) {
            EXPECT_EQ(item->isChecked(), shown) << when << ": " << qPrintable(window->objectName());
            // For a docked window the dock must be visible as well; an undocked one must be a
            // top-level window. Expecting false is met when either half fails, which is why the
            // dock is checked by itself below.
            EXPECT_EQ(window->isVisible() && (inDocks ? dock->isVisible() : window->isWindow()), shown)
                << when << ": " << qPrintable(window->objectName());
            if (inDocks) {
                // Catches an empty dock left standing after its window was hidden.
                EXPECT_EQ(dock->isVisible(), shown) << when << ": " << qPrintable(window->objectName());
            } else if (shown) {
                // The main window as transient parent keeps the tool window above it. This is
                // asked only of a shown window, as one not yet shown may have no window handle.
                EXPECT_EQ(window->windowHandle()->transientParent(), form->windowHandle()) << when;
            }
        }
    }

    // These belong to the form and dangle once it is reset, until Start() has run again.
    QAction* setupItem = nullptr;
    QAction* textItem = nullptr;
    QAction* docked = nullptr;
};

TEST_F(ToolWindowsShown, CloseHidesAndTheViewItemShowsAgain)
{
    ExpectShown(true, true, "at the start");
    EXPECT_FALSE(Setup()->close()) << "the window stays, hidden";
    ExpectShown(false, true, "Properties closed");
    setupItem->trigger();
    ExpectShown(true, true, "Properties shown again");

    Text()->close();
    ExpectShown(true, false, "Text closed");
    AcceptNewDialog(300, 200);
    File("New");
    ExpectShown(true, false, "a new project");

    // The old form is destroyed before the next is built, so the hidden state can reach the new
    // one only through what was stored.
    form.reset();
    AcceptNewDialog(300, 200);
    form = std::make_unique<Form1>();
    Start();
    ExpectShown(true, false, "the next start");
    EXPECT_FALSE(QSettings().value(SettingsKeys::WindowShown(QStringLiteral("FormText"))).toBool());
    textItem->trigger();
    ExpectShown(true, true, "Text shown again");
}

TEST_F(ToolWindowsShown, DockedTheDocksCloseButtonHidesThem)
{
    // Hidden before docking, to show that the switch carries the hidden state over instead of
    // showing every window.
    Text()->close();
    docked->trigger();
    ExpectShown(true, false, "docked with Text hidden");
    Dock("setupDock")->close();
    ExpectShown(false, false, "the Properties dock closed");
    textItem->trigger();
    ExpectShown(false, true, "Text shown in its dock");
    AcceptNewDialog(300, 200);
    File("New");
    ExpectShown(false, true, "docked, a new project");

    // Undocking and docking again must each keep what is shown, here with one window hidden and
    // then with both visible.
    docked->trigger();
    ExpectShown(false, true, "undocked");
    setupItem->trigger();
    ExpectShown(true, true, "Properties shown undocked");
    docked->trigger();
    ExpectShown(true, true, "docked again");
}

} // namespace
} // namespace Zandrel
