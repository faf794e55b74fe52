// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

class QAction;
class QMenu;

namespace Zandrel {

// Appends an item to a menu; the caption "-" makes a separator line.
QAction* AddMenuItem(QMenu* menu, const QString& caption);

} // namespace Zandrel
