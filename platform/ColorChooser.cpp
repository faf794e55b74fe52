/*
 * Blocks in Qt's modal colour dialog; cancelling gives an empty optional rather than an invalid
 * colour.
 */
#include "platform/ColorChooser.h"

#include <QColorDialog>

namespace Zandrel {

std::optional<QColor> ChooseColor(QWidget* parent)
{
    QColorDialog dialog(parent);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.selectedColor();
}

} // namespace Zandrel
