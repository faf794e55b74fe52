#include "platform/widgets/FileDialogs.h"

#include "platform/SettingsKeys.h"

#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QSettings>

namespace Zandrel {

namespace {


// The folder of the last file chosen, while it exists; at first the current directory.
QString StartFolder()
{
    const QString remembered = QSettings().value(SettingsKeys::kLastFolder).toString();
    return !remembered.isEmpty() && QFileInfo(remembered).isDir() ? remembered : QDir::currentPath();
}

std::optional<QString> Ask(QFileDialog& dialog, const QStringList& filters)
{
    // Qt's own dialog behaves alike on every desktop, suffix rule included.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setNameFilters(filters);
    dialog.selectNameFilter(filters.front());
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    const QString chosen = dialog.selectedFiles().front();
    QSettings().setValue(SettingsKeys::kLastFolder, QFileInfo(chosen).absolutePath());
    return chosen;
}

} // namespace

std::optional<QString> AskOpenFileName(QWidget* parent, const QString& title, const QStringList& filters)
{
    QFileDialog dialog(parent, title, StartFolder());
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    return Ask(dialog, filters);
}

std::optional<SaveChoice> AskSaveFileName(QWidget* parent, const QString& title, const QStringList& filters,
                                          const QStringList& suffixes, const QString& option)
{
    QFileDialog dialog(parent, title, StartFolder());
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    auto suffixOf = [&filters, &suffixes](const QString& filter) {
        const qsizetype index = filters.indexOf(filter);
        return index >= 0 && index < suffixes.size() ? suffixes[index] : QString();
    };
    dialog.setDefaultSuffix(suffixOf(filters.front()));
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog,
                     [&dialog, suffixOf](const QString& filter) { dialog.setDefaultSuffix(suffixOf(filter)); });
    QCheckBox* optionBox = nullptr;
    // Qt's own dialog lays itself out on a grid; the option takes a row below it.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    if (auto* grid = qobject_cast<QGridLayout*>(dialog.layout()); grid && !option.isEmpty()) {
        optionBox = new QCheckBox(option, &dialog);
        optionBox->setObjectName(QStringLiteral("optionBox"));
        grid->addWidget(optionBox, grid->rowCount(), 0, 1, grid->columnCount());
    }
    std::optional<QString> fileName = Ask(dialog, filters);
    if (!fileName)
        return std::nullopt;
    return SaveChoice{*fileName, dialog.selectedNameFilter(), optionBox && optionBox->isChecked()};
}

} // namespace Zandrel
