/*
 * Asks the user for a file name with Qt's modal file dialog. Both public functions build a dialog
 * on the stack, set its modes and hand it to Ask, which applies the filters and runs it. Saving
 * also reads the selected filter back, so its dialog has to outlive Ask.
 */
#include "platform/FileDialogs.h"

#include <QDir>
#include <QFileDialog>

namespace Zandrel {

namespace {

std::optional<QString> Ask(QFileDialog& dialog, const QStringList& filters)
{
    // Qt's own dialog behaves alike on every desktop, suffix rule included.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setNameFilters(filters);
    // The list of filters must not be empty, as front() is taken unchecked.
    dialog.selectNameFilter(filters.front());
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().front();
}

} // namespace

std::optional<QString> AskOpenFileName(QWidget* parent, const QString& title, const QStringList& filters)
{
    QFileDialog dialog(parent, title, QDir::currentPath());
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    return Ask(dialog, filters);
}

std::optional<SaveChoice> AskSaveFileName(QWidget* parent, const QString& title, const QStringList& filters,
                                          const QStringList& suffixes)
{
    QFileDialog dialog(parent, title, QDir::currentPath());
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // A filter without a suffix of its own gets an empty one: with two filters and one suffix, the
    // second filter has index 1, 1 < 1 fails, and nothing is appended.
    auto suffixOf = [&filters, &suffixes](const QString& filter) {
        const qsizetype index = filters.indexOf(filter);
        return index >= 0 && index < suffixes.size() ? suffixes[index] : QString();
    };
    // The signal connected below reports the user's changes of filter, so the suffix of the first
    // filter is set by hand.
    dialog.setDefaultSuffix(suffixOf(filters.front()));
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog,
                     [&dialog, suffixOf](const QString& filter) { dialog.setDefaultSuffix(suffixOf(filter)); });
    std::optional<QString> fileName = Ask(dialog, filters);
    if (!fileName)
        return std::nullopt;
    return SaveChoice{*fileName, dialog.selectedNameFilter()};
}

} // namespace Zandrel
