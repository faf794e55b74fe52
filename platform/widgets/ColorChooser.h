// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>

#include <optional>

class QWidget;

namespace Zandrel {

// Shows a modal colour chooser opened on the current colour; the chosen colour on OK.
std::optional<QColor> ChooseColor(QWidget* parent, const QColor& current);

} // namespace Zandrel
