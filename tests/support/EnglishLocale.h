// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QtGlobal>

namespace Zandrel::Testing {

// The tests read the program's texts as written, in English, and its numbers as the
// C locale writes them, whatever language the machine's account speaks; the
// programs they start inherit it. A test of another language gives that to the
// program it starts. Called first thing in main, before Qt reads the locale.
inline void UseEnglishLocale()
{
    const QStringList names = QProcessEnvironment::systemEnvironment().keys();
    for (const QString& name : names)
        if (name.startsWith(QLatin1String("LC_")) || name == QLatin1String("LANGUAGE"))
            qunsetenv(name.toLatin1().constData());
    qputenv("LANG", "C.UTF-8");
}

} // namespace Zandrel::Testing
