// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/files/TProjectFile.h"
#include "platform/Progress.h"

#include <QByteArray>

#include <optional>

namespace Zandrel {

// The JSON of a project file, as ProjectReader reads it: the fonts' table first, then
// the glyphs stroke by stroke, telling the progress as they are written. Nothing when
// the progress told it to stop.
std::optional<QByteArray> ProjectJson(const TProjectFile::Snapshot& project, const Progress& progress);

} // namespace Zandrel
