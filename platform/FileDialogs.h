#pragma once

#include <QString>
#include <QStringList>

#include <optional>

class QWidget;

namespace Zandrel {

// Modal file dialogs, made fresh each time. They start in the process's current
// directory on their first filter and leave the current directory as they found it.
std::optional<QString> AskOpenFileName(QWidget* parent, const QString& title, const QStringList& filters);
struct SaveChoice {
    QString fileName;
    QString filter;
};
// A name typed without an extension gets the suffix of the selected filter (the
// suffixes are in the filters' order; an empty one adds nothing).
std::optional<SaveChoice> AskSaveFileName(QWidget* parent, const QString& title, const QStringList& filters,
                                          const QStringList& suffixes);

} // namespace Zandrel
