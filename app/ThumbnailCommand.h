// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStringList>

namespace Zandrel {

// zandrel --thumbnail PROJECT PNG SIZE, as file managers run a thumbnailer: writes
// the project's picture, no larger than SIZE × SIZE pixels, as PNG. It needs no
// display. Returns the program's exit code; a refused file is named on standard
// error with the reason.
int WriteThumbnail(const QStringList& arguments);

} // namespace Zandrel
