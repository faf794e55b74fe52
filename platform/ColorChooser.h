#pragma once

#include <QColor>

#include <optional>

class QWidget;

namespace Zandrel {

// Shows a modal colour chooser with its default settings; the chosen colour on OK.
std::optional<QColor> ChooseColor(QWidget* parent);

} // namespace Zandrel
