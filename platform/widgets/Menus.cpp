#include "platform/widgets/Menus.h"

#include <QMenu>

namespace Zandrel {

QAction* AddMenuItem(QMenu* menu, const QString& caption)
{
    if (caption == QLatin1String("-"))
        return menu->addSeparator();
    return menu->addAction(caption);
}

} // namespace Zandrel
