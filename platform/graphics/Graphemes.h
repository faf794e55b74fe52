// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace Zandrel {

// The length in 16-bit units of the first user-perceived character of the text
// (an extended grapheme cluster as Unicode defines it), at least 1 for a text
// that is not empty.
qsizetype FirstGraphemeLength(const QString& text);

} // namespace Zandrel
