#pragma once

#include <QString>
#include <QStringList>

#include <optional>

class QWidget;

namespace Zandrel {

// Modal file dialogs, made fresh each time. They start in the process's current
// directory on their first filter and leave the current directory as they found it.
std::optional<QString> AskOpenFileName(QWidget* parent, const QString& title, const QStringList& filters);
// A name typed without an extension gets the suffix while the first filter is selected.
std::optional<QString> AskSaveFileName(QWidget* parent, const QString& title, const QStringList& filters,
                                       const QString& suffixOfFirstFilter);

} // namespace Zandrel
