// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/widgets/ColorChooser.h"

#include <QColorDialog>

namespace Zandrel {

// Blocks in the dialog's own event loop until it closes; a cancel gives nullopt rather than the
// current colour.
std::optional<QColor> ChooseColor(QWidget* parent, const QColor& current)
{
    QColorDialog dialog(current, parent);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.selectedColor();
}

} // namespace Zandrel
