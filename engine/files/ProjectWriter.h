// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/files/JsonText.h"
#include "engine/files/TProjectFile.h"
#include "platform/Progress.h"

namespace Zandrel {

// The JSON of a project file, as ProjectReader reads it: the fonts' table first, then
// the glyphs stroke by stroke, handed to |pass| in pieces as it is made and telling
// the progress as they are written. False when the progress told it to stop.
bool WriteProjectJson(const TProjectFile::Snapshot& project, const JsonText::Pass& pass, const Progress& progress);

} // namespace Zandrel
