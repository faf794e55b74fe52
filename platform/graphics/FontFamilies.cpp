// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/graphics/FontFamilies.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QSet>

#include <algorithm>

namespace Zandrel {

namespace {

// "Family" of "Family [Foundry]".
QString WithoutFoundry(const QString& listed)
{
    // A name without " [" comes back whole.
    return listed.section(QLatin1String(" ["), 0, 0).trimmed();
}

} // namespace

QStringList ChooseFamilies(const QStringList& listed, const std::function<QString(const QString&)>& resolve)
{
    QStringList families;
    QSet<QString> seen;
    for (const QString& name : listed) {
        const QString family = WithoutFoundry(name);
        if (seen.contains(family))
            continue;
        // Marked before resolving, so further foundries of the same family neither repeat the work
        // nor add it twice.
        seen << family;
        // Foundries are dropped on both sides: "Family" resolving to "Family [Foundry]" counts as
        // itself, while an alias resolves to a different name and fails.
        if (WithoutFoundry(resolve(family)) == family) {
            families << family;
            continue;
        }
        // The plain name leads elsewhere, so the whole list is searched for this family's foundry
        // entries, and those that resolve exactly to themselves are offered instead.
        for (const QString& qualified : listed)
            if (qualified != family && WithoutFoundry(qualified) == family && resolve(qualified) == qualified)
                families << qualified;
    }
    std::sort(families.begin(), families.end(),
              [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    return families;
}

QStringList InstalledFamilies()
{
    // QFontInfo tells the family actually matched; QFont::family() would only repeat the name
    // asked for.
    return ChooseFamilies(QFontDatabase::families(), [](const QString& name) { return QFontInfo(QFont(name)).family(); });
}

} // namespace Zandrel
