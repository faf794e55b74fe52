// SPDX-License-Identifier: GPL-3.0-or-later
// What a long text costs the "Text" window and the glyphs laid from it.

#include "BenchProjects.h"
#include "Measuring.h"
#include "Scenarios.h"
#include "tools/FormText.h"
#include "tools/ToolWindows.h"

#include <QApplication>
#include <QClipboard>
#include <QPlainTextEdit>

#include <cstdio>

namespace Zandrel::Bench {
namespace {

// Prose in one line, without a line break: the "Text" window's hardest case.
QString OneLine(int characters)
{
    const QString words = QStringLiteral("Zandrel paints with text, letter by letter. ");
    QString text;
    text.reserve(characters);
    while (text.size() < characters)
        text += words;
    text.truncate(characters);
    return text;
}

QPlainTextEdit* TextBox(const ProjectWindows& windows)
{
    return windows.Text()->findChild<QPlainTextEdit*>(QStringLiteral("richTextBox1"));
}

} // namespace

// Laying a glyph with a 1,000,000-character text against a 10-character one (both
// in the box, which is filled again whenever it runs out); then
// what the box costs once laying pauses and when a text that long is pasted into it.
void LongTextScenarios()
{
    auto layingWith = [](const QString& text, double* removal) {
        auto project = ProjectWithGlyphs(0, 14);
        const ProjectWindows windows(*project);
        QImage screen = Screen();
        const double laying = LayingMedian(
            *project, 41, 14, [&] { Repaint(*project, screen, project->TakeChangedArea()); },
            [&] {
                if (project->GetText().GetCharacterCount() == 0)
                    TextBox(windows)->setPlainText(text);
            });
        if (removal)
            *removal = Milliseconds([&] {
                project->GetText().DropTaken();
                project->GetText().GetText();
            });
        return laying;
    };
    double removal = 0.0;
    const double longText = layingWith(OneLine(1'000'000), &removal);
    const double shortText = layingWith(OneLine(10), nullptr);
    Report("lay_glyph_1000000_vs_10_character_line", longText, shortText);
    std::printf("remove_taken_characters_1000000_character_line median_ms=%.3f\n", removal);

    auto project = ProjectWithGlyphs(0, 14);
    const ProjectWindows windows(*project);
    QPlainTextEdit* box = TextBox(windows);
    const QString text = OneLine(1'000'000);
    const double paste = Median(
        3, [&] {
            box->paste();
            QApplication::processEvents();
        },
        [&] {
            box->clear();
            QApplication::clipboard()->setText(text);
        });
    const double set = Median(
        3, [&] {
            box->setPlainText(text);
            QApplication::processEvents();
        },
        [&] { box->clear(); });
    Report("paste_1000000_character_line_vs_set_plain_text", paste, set);
}

} // namespace Zandrel::Bench
