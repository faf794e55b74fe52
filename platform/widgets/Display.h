#pragma once

#include <QString>

#include <optional>

namespace Zandrel {

// Why no window can be shown, or nothing when a display is reachable.
std::optional<QString> MissingDisplayReason();

} // namespace Zandrel
