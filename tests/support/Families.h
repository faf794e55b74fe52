#pragma once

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
