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

std::optional<QString> AskSaveFileName(QWidget* parent, const QString& title, const QStringList& filters,
                                       const QString& suffixOfFirstFilter)
{
    QFileDialog dialog(parent, title, QDir::currentPath());
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(suffixOfFirstFilter);
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog,
                     [&dialog, &filters, suffixOfFirstFilter](const QString& filter) {
                         dialog.setDefaultSuffix(filter == filters.front() ? suffixOfFirstFilter : QString());
                     });
    return Ask(dialog, filters);
}

} // namespace Zandrel
