// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace Zandrel {

// The families to offer among the names that the font database lists, each once, in
// alphabetical order. A family that several foundries install is listed once for
// each, as "Family [Foundry]": it is offered by its own name when that name resolves
// to the family, otherwise by each foundry's name that resolves to itself. Names
// that resolve to another family, aliases such as "Sans Serif", are left out.
// `resolve` gives the family that the database chooses for a name.
QStringList ChooseFamilies(const QStringList& listed, const std::function<QString(const QString&)>& resolve);

// The installed families, chosen as above from Qt's font database.
QStringList InstalledFamilies();

} // namespace Zandrel
