// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFontDatabase>
#include <QString>
#include <QStringList>

#include <string>

namespace Zandrel::Testing {

// The families that pixel comparisons run over, named so that no test depends on
// which family happens to be installed first: a sans and a serif common on Linux.
inline const QStringList& TestFamilies()
{
    static const QStringList families = {QStringLiteral("DejaVu Sans"), QStringLiteral("Liberation Serif")};
    return families;
}

// The test families that are installed. A family named but missing draws in whatever
// fontconfig falls back to, whose sizes and name no test can know.
inline QStringList InstalledTestFamilies()
{
    QStringList installed;
    for (const QString& family : TestFamilies())
        if (QFontDatabase::hasFamily(family))
            installed << family;
    return installed;
}

// The family as a test name's part: letters and digits only.
inline std::string NameOf(const QString& family)
{
    std::string name;
    for (const QChar c : family)
        if (c.isLetterOrNumber())
            name += char(c.toLatin1());
    return name;
}

} // namespace Zandrel::Testing
