#pragma once

#include "platform/Result.h"

#include <QIODevice>
#include <QString>

#include <functional>

namespace Zandrel {

// Writes the file through the encoder beside its destination and renames it into
// place only when every write succeeded, so that a failed save never leaves a
// truncated file nor destroys the one it was replacing. The device is unbuffered:
// each write reports its own failure.
Status WriteAtomically(const QString& fileName, const std::function<Status(QIODevice&)>& encode);

} // namespace Zandrel
