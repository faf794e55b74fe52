// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/widgets/BusyCursor.h"

#include <QCursor>
#include <QGuiApplication>

namespace Zandrel {

// Pushes a wait cursor onto Qt's override stack and pops it on destruction, so objects can nest.
BusyCursor::BusyCursor()
{
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
}

BusyCursor::~BusyCursor()
{
    QGuiApplication::restoreOverrideCursor();
}

} // namespace Zandrel
