// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStringList>

class QComboBox;

namespace Zandrel {

// Adds the font families to the list, each entry shown in its own family, a symbol
// font's in the list's font. Every row
// is as tall as the first, so that opening the list loads only the fonts on view
// rather than every installed one to measure its row.
void AddFamilies(QComboBox* list, const QStringList& families);

} // namespace Zandrel
