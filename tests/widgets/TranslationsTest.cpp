// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/Form1.h"
#include "app/Translations.h"
#include "support/Modal.h"

#include <QAction>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <memory>

namespace Zandrel {
namespace {

using namespace Testing;

// The letter after the mnemonic mark, "" where there is none.
QString Mnemonic(const QString& caption)
{
    const qsizetype mark = caption.indexOf(QLatin1Char('&'));
    return mark < 0 || mark + 1 >= caption.size() ? QString() : caption.mid(mark + 1, 1).toLower();
}

// Alt and a letter must reach one item: in the menu bar, and in each menu.
void ExpectDistinctMnemonics(const QList<QAction*>& items, const QString& where)
{
    QSet<QString> seen;
    for (const QAction* item : items) {
        if (item->isSeparator())
            continue;
        const QString letter = Mnemonic(item->text());
        EXPECT_FALSE(letter.isEmpty()) << qPrintable(where + ": " + item->text());
        EXPECT_FALSE(seen.contains(letter)) << qPrintable(where + ": " + item->text());
        seen.insert(letter);
        if (item->menu())
            ExpectDistinctMnemonics(item->menu()->actions(), item->text());
    }
}

QString Translated(const char* text)
{
    return QCoreApplication::translate("Zandrel::Form1", text);
}

// The main window's menus in each language the program speaks: captions in that
// language, every item reachable by its own letter, the Save As filters named as the
// translation says, and Qt's own buttons in the same language.
TEST(Translations, MenusFiltersAndQtsButtonsSpeakTheSystemsLanguage)
{
    const struct {
        QLocale language;
        const char* fileMenu;
        const char* jpegFilter;
        const char* allFilter;
        const char* cancel;
    } cases[] = {
        {QLocale::c(), "&File", "JPEG files (*.jpg)", "All files (*.*)", "Cancel"},
        {QLocale(QLocale::Czech, QLocale::Czechia), "&Soubor", "JPEG soubory (*.jpg)", "Vsechny soubory (*.*)",
         "Zrušit"},
    };
    for (const auto& [language, fileMenu, jpegFilter, allFilter, cancel] : cases) {
        const Translations translations(language);
        AcceptNewDialog();
        const auto form = std::make_unique<Form1>();
        const QList<QAction*> menus = form->menuBar()->actions();
        ASSERT_FALSE(menus.isEmpty());
        EXPECT_EQ(menus.front()->text(), QString::fromUtf8(fileMenu));
        ExpectDistinctMnemonics(menus, QStringLiteral("menu bar"));
        EXPECT_EQ(Translated("JPEG files (*.jpg)"), QString::fromUtf8(jpegFilter));
        EXPECT_EQ(Translated("All files (*.*)"), QString::fromUtf8(allFilter));
        QDialogButtonBox buttons(QDialogButtonBox::Cancel);
        EXPECT_EQ(buttons.button(QDialogButtonBox::Cancel)->text(), QString::fromUtf8(cancel));
    }
    // Once the translations are gone the texts are English again.
    EXPECT_EQ(Translated("All files (*.*)"), QStringLiteral("All files (*.*)"));
}

// Every text of the translation is translated, with the same placeholders as its
// English source, so that no message loses a name or a number it should show.
TEST(Translations, EachCzechTextIsTranslatedWithTheSourcesPlaceholders)
{
    QFile file(QFileInfo(QStringLiteral(__FILE__)).dir().filePath(QStringLiteral("../../app/translations/zandrel_cs.ts")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << qPrintable(file.fileName());
    const QRegularExpression placeholder(QStringLiteral("%\\d+"));
    auto placeholders = [&placeholder](const QString& text) {
        QStringList found;
        for (const QRegularExpressionMatch& match : placeholder.globalMatch(text))
            found << match.captured();
        found.sort();
        return found;
    };
    QXmlStreamReader ts(&file);
    QString source;
    int messages = 0;
    while (!ts.atEnd()) {
        if (ts.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (ts.name() == QLatin1String("source")) {
            source = ts.readElementText();
        } else if (ts.name() == QLatin1String("translation")) {
            ++messages;
            EXPECT_NE(ts.attributes().value(QLatin1String("type")), QLatin1String("unfinished")) << qPrintable(source);
            const QString translation = ts.readElementText();
            EXPECT_FALSE(translation.isEmpty()) << qPrintable(source);
            EXPECT_EQ(placeholders(translation), placeholders(source)) << qPrintable(source);
        }
    }
    EXPECT_FALSE(ts.hasError()) << qPrintable(ts.errorString());
    EXPECT_GT(messages, 0);
}

} // namespace
} // namespace Zandrel
