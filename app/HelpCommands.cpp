// SPDX-License-Identifier: GPL-3.0-or-later
// The "Help" menu: the program's keys, from the actions that carry them, and what the program is.
#include "app/Form1.h"
#include "platform/widgets/Menus.h"

#include <QAction>
#include <QDialog>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QTableWidget>
#include <QVBoxLayout>

namespace Zandrel {

namespace {

// Every action of the menus, submenus first-come, each once.
void CollectActions(const QList<QAction*>& actions, QList<QAction*>& into)
{
    // Goes down into each submenu in place, so the list keeps the menus' order. An action that
    // opens a submenu is not listed itself, only what it holds.
    for (QAction* action : actions) {
        if (action->menu())
            CollectActions(action->menu()->actions(), into);
        else if (!action->isSeparator() && !into.contains(action))
            into << action;
    }
}

} // namespace

// Needs the menu bar that InitializeFileMenu() stores in mainMenu1, so it must run after it.
void Form1::InitializeHelpMenu()
{
    helpMenu = mainMenu1->addMenu(tr("&Help"));
    helpMenu->setObjectName(QStringLiteral("helpMenu"));
    QAction* shortcuts = AddMenuItem(helpMenu, tr("&Keyboard Shortcuts"));
    shortcuts->setObjectName(QStringLiteral("shortcutsItem"));
    QAction* about = AddMenuItem(helpMenu, tr("&About Zandrel"));
    about->setObjectName(QStringLiteral("aboutItem"));
    // On macOS this role moves the item into the application menu, whatever its translated text.
    about->setMenuRole(QAction::AboutRole);
    connect(shortcuts, &QAction::triggered, this, &Form1::ShowShortcuts);
    connect(about, &QAction::triggered, this, &Form1::ShowAbout);
}

void Form1::ShowShortcuts()
{
    QList<QAction*> actions;
    CollectActions(mainMenu1->actions(), actions);
    // The Stroke menu shares its actions with the context menu: those are already in the list and
    // are not added twice.
    CollectActions(contextMenu1->actions(), actions);
    QDialog dialog(this);
    dialog.setObjectName(QStringLiteral("shortcutsDialog"));
    dialog.setWindowTitle(tr("Keyboard Shortcuts"));
    auto* table = new QTableWidget(0, 2, &dialog);
    table->setObjectName(QStringLiteral("shortcutsTable"));
    table->setHorizontalHeaderLabels({tr("Command"), tr("Keys")});
    table->verticalHeader()->hide();
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionMode(QAbstractItemView::NoSelection);
    for (const QAction* action : actions) {
        // A command without keys gets no row.
        if (action->shortcuts().isEmpty())
            continue;
        QStringList keys;
        for (const QKeySequence& key : action->shortcuts())
            keys << key.toString(QKeySequence::NativeText);
        // The count before the insertion is the index of the new last row.
        const int row = table->rowCount();
        table->insertRow(row);
        // The mnemonic marks go: "Save &As" is listed as "Save As". Finish Text, with two keys,
        // reads "Return or Enter" in the second column. The table owns the items.
        table->setItem(row, 0, new QTableWidgetItem(QString(action->text()).remove(QLatin1Char('&'))));
        table->setItem(row, 1, new QTableWidgetItem(keys.join(tr(" or "))));
    }
    table->resizeColumnsToContents();
    table->horizontalHeader()->setStretchLastSection(true);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, &dialog);
    // Close has the reject role, so the box emits rejected() and not accepted().
    connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(table);
    layout->addWidget(buttons);
    // Taken after the columns are fitted to the filled rows, so the width follows the longest
    // texts, with 48 pixels to spare.
    dialog.resize(table->horizontalHeader()->length() + 48, 480);
    dialog.exec();
}

QString Form1::Description()
{
    return tr("Paint with text: drag over a canvas and the characters of a typed text are laid along the path.");
}

void Form1::ShowAbout()
{
    // One arg() call fills all three places in a single pass, so a "%" inside a value is never
    // taken for a place. The description is escaped because the box shows rich text. qVersion()
    // names the Qt library running, not the one compiled against.
    QMessageBox::about(this, tr("About Zandrel"),
                       tr("<h3>Zandrel %1</h3><p>%2</p><p>Free software under the GNU General Public License, "
                          "version 3 or (at your option) any later version; it comes with no warranty.</p>"
                          "<p>Built with Qt %3.</p>")
                           .arg(QStringLiteral(ZANDREL_VERSION), Description().toHtmlEscaped(),
                                QString::fromLatin1(qVersion())));
}

} // namespace Zandrel
