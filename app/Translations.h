// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLocale>
#include <QTranslator>

namespace Zandrel {

// The program's own texts, and Qt's in its standard dialogs and buttons, in the
// language asked for (the system's unless told), for as long as this lives. A
// language without a translation leaves the texts as written, in English.
class Translations {
public:
    explicit Translations(const QLocale& language = QLocale::system());
    Translations(const Translations&) = delete;
    Translations& operator=(const Translations&) = delete;

private:
    QTranslator m_qt;
    QTranslator m_own;
};

} // namespace Zandrel
