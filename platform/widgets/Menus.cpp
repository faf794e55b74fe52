// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/widgets/Menus.h"

#include <QMenu>

namespace Zandrel {

// Either way the menu owns the returned action; only the exact caption "-" gives a separator.
QAction* AddMenuItem(QMenu* menu, const QString& caption)
{
    if (caption == QLatin1String("-"))
        return menu->addSeparator();
    return menu->addAction(caption);
}

} // namespace Zandrel
