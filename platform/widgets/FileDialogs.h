// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

#include <optional>

class QWidget;

namespace Zandrel {

// Modal file dialogs, made fresh each time: the desktop's own where it offers them
// (Qt's platform dialogs: GTK's on GNOME and its kin, the XDG desktop portal's in a
// sandbox), otherwise Qt's. They start on their first filter in the folder of the
// last file chosen (remembered between starts), at first in the process's current
// directory, and leave the current directory as they found it.

// Set to anything, this environment variable makes every file dialog Qt's own, the
// same on every desktop.
inline constexpr char kQtFileDialogVariable[] = "ZANDREL_QT_FILE_DIALOG";
bool UsesDesktopDialogs();

std::optional<QString> AskOpenFileName(QWidget* parent, const QString& title, const QStringList& filters);
struct SaveChoice {
    QString fileName;
    QString filter;
    bool optionChecked = false;
};
// A name typed without an extension gets the suffix of the selected filter (the
// suffixes are in the filters' order; an empty one adds nothing). With an option,
// Qt's dialog shows a check box of that caption, unchecked; after a desktop's
// dialog, which cannot, a small dialog of that title asks it.
std::optional<SaveChoice> AskSaveFileName(QWidget* parent, const QString& title, const QStringList& filters,
                                          const QStringList& suffixes, const QString& option = QString());

} // namespace Zandrel
