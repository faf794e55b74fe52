// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/widgets/FileDialogs.h"

#include "platform/SettingsKeys.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTimer>
#include <QVBoxLayout>

namespace Zandrel {

namespace {

// The folder of the last file chosen, while it exists; at first the current directory.
QString StartFolder()
{
    const QString remembered = QSettings().value(SettingsKeys::kLastFolder).toString();
    return !remembered.isEmpty() && QFileInfo(remembered).isDir() ? remembered : QDir::currentPath();
}

// A dialog that starts where the last file was chosen, the desktop's own where it
// offers one. Qt makes its own dialog's widgets only when no desktop dialog is used.
class FileDialog : public QFileDialog {
public:
    FileDialog(QWidget* parent, const QString& title) : QFileDialog(parent, title, StartFolder())
    {
        if (!UsesDesktopDialogs())
            setOption(QFileDialog::DontUseNativeDialog);
    }
    bool IsNative() const { return layout() == nullptr; }
};

std::optional<QString> Ask(QFileDialog& dialog, const QStringList& filters)
{
    dialog.setNameFilters(filters);
    dialog.selectNameFilter(filters.front());
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    const QString chosen = dialog.selectedFiles().front();
    QSettings().setValue(SettingsKeys::kLastFolder, QFileInfo(chosen).absolutePath());
    return chosen;
}

// A desktop's dialog shows no widgets of ours: the option is asked once the name is chosen.
std::optional<bool> AskOption(QWidget* parent, const QString& title, const QString& option)
{
    QDialog dialog(parent);
    dialog.setWindowTitle(title);
    auto* box = new QCheckBox(option, &dialog);
    box->setObjectName(QStringLiteral("optionBox"));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    buttons->button(QDialogButtonBox::Ok)->setDefault(true);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(box);
    layout->addWidget(buttons);
    box->setFocus();
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return box->isChecked();
}

} // namespace

bool UsesDesktopDialogs()
{
    return qEnvironmentVariableIsEmpty(kQtFileDialogVariable);
}

std::optional<QString> AskOpenFileName(QWidget* parent, const QString& title, const QStringList& filters)
{
    FileDialog dialog(parent, title);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    return Ask(dialog, filters);
}

std::optional<SaveChoice> AskSaveFileName(QWidget* parent, const QString& title, const QStringList& filters,
                                          const QStringList& suffixes, const QString& option)
{
    FileDialog dialog(parent, title);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    auto suffixOf = [&filters, &suffixes](const QString& filter) {
        const qsizetype index = filters.indexOf(filter);
        return index >= 0 && index < suffixes.size() ? suffixes[index] : QString();
    };
    dialog.setDefaultSuffix(suffixOf(filters.front()));
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, [&dialog, suffixOf](const QString& filter) {
        dialog.setDefaultSuffix(suffixOf(filter));
        // Back to the name once a filter is chosen, as the name is what is typed next.
        if (auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
            QTimer::singleShot(0, name, [name] { name->setFocus(Qt::OtherFocusReason); });
    });
    QCheckBox* optionBox = nullptr;
    // Qt's own dialog lays itself out on a grid; the option takes a row below it.
    if (auto* grid = qobject_cast<QGridLayout*>(dialog.layout()); grid && !option.isEmpty()) {
        optionBox = new QCheckBox(option, &dialog);
        optionBox->setObjectName(QStringLiteral("optionBox"));
        grid->addWidget(optionBox, grid->rowCount(), 0, 1, grid->columnCount());
    }
    const bool native = dialog.IsNative();
    std::optional<QString> fileName = Ask(dialog, filters);
    if (!fileName)
        return std::nullopt;
    const QString filter = dialog.selectedNameFilter();
    // Desktop dialogs leave the suffix to the program.
    if (const QString suffix = suffixOf(filter); native && !suffix.isEmpty() && QFileInfo(*fileName).suffix().isEmpty())
        *fileName += QLatin1Char('.') + suffix;
    bool optionChecked = optionBox && optionBox->isChecked();
    if (native && !option.isEmpty()) {
        const std::optional<bool> asked = AskOption(parent, title, option);
        if (!asked)
            return std::nullopt;
        optionChecked = *asked;
    }
    return SaveChoice{*fileName, filter, optionChecked};
}

} // namespace Zandrel
