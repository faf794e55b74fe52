#pragma once

#include <QString>
#include <QStringList>

#include <optional>

class QWidget;

namespace Zandrel {

// Modal file dialogs, made fresh each time. They start on their first filter in the
// folder of the last file chosen (remembered between starts), at first in the
// process's current directory, and leave the current directory as they found it.
std::optional<QString> AskOpenFileName(QWidget* parent, const QString& title, const QStringList& filters);
struct SaveChoice {
    QString fileName;
    QString filter;
    bool optionChecked = false;
};
// A name typed without an extension gets the suffix of the selected filter (the
// suffixes are in the filters' order; an empty one adds nothing). With an option,
// the dialog shows a check box of that caption, unchecked.
std::optional<SaveChoice> AskSaveFileName(QWidget* parent, const QString& title, const QStringList& filters,
                                          const QStringList& suffixes, const QString& option = QString());

} // namespace Zandrel
