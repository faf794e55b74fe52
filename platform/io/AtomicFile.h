// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Progress.h"
#include "platform/Result.h"
#include "platform/io/FileTargets.h"

#include <QIODevice>
#include <QString>

#include <functional>

namespace Zandrel {

// Writes the file through the encoder beside its destination and renames it into
// place only when every write succeeded, so that a failed save never leaves a
// truncated file nor destroys the one it was replacing. Where no new file can be
// made beside it but the old file is writable, the old file is overwritten only
// once the new contents are complete and there is room for them. The encoder's
// device is unbuffered and writes all it is given or fails with the system's
// reason ("No space left on device"), which the error then names. What is there
// and is not a regular file (a folder, a device, a named pipe) is never written
// to nor replaced. A link not followed is replaced by the new file, which only
// its owner may read. The progress is asked once more when the new contents are
// complete: told to stop then, or by the encoder before, nothing is replaced and
// nothing is left beside it, and the error says it was cancelled.
Status WriteAtomically(const QString& fileName, const std::function<Status(QIODevice&)>& encode,
                       Links links = Links::Followed, const Progress& progress = {});

} // namespace Zandrel
