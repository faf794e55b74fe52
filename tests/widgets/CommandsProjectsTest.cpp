// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/Form1.h"
#include "engine/project/TProject.h"
#include "platform/graphics/FontFamilies.h"
#include "support/EngineFixtures.h"
#include "support/Modal.h"
#include "support/ProjectArchive.h"
#include "support/WindowsOf.h"
#include "tools/FormSetup.h"
#include "widgets/CommandsFixture.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMenu>

#include <gtest/gtest.h>

namespace Zandrel {
namespace {

using namespace Testing;

QStringList RecentCaptions(Form1& form)
{
    QStringList captions;
    for (const QAction* item : form.findChild<QMenu*>(QStringLiteral("recentMenu"))->actions())
        captions << item->text();
    return captions;
}

// A project saved from the File menu opens again as it was, goes into the recent
// files, and a file that is no project is refused without touching the current one.
TEST_F(Commands, ProjectsSaveAndOpenThroughTheFileMenu)
{
    Stroke(50, true);
    Stroke(80, false);
    AnswerFileDialog("work", kProjects);
    File("Save Project…");
    EXPECT_EQ(seenFilters, QStringList({kProjects, kFilters[1]}));
    ASSERT_TRUE(QFile::exists(folder.filePath("work.zandrel")));
    EXPECT_FALSE(project().IsModified());
    Stroke(120, true);

    AnswerMessageBox("Discard");
    AnswerFileDialog("work.zandrel", kProjects);
    File("Open Project…");
    EXPECT_EQ(project().GetArrayList().size(), 1u);
    EXPECT_EQ(project().GetArray().size(), 1u);
    EXPECT_FALSE(project().GetHistory()->canUndo());
    EXPECT_EQ(RecentCaptions(*form).value(0), QStringLiteral("&1 work.zandrel"));

    QFile bad(folder.filePath("bad.zandrel"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("not a project");
    bad.close();
    TProject* before = &project();
    QString message;
    AnswerFileDialog("bad.zandrel", kProjects);
    WhenMessageBoxAppears([&message](const QString& text) { message = text; });
    File("Open Project…");
    EXPECT_TRUE(message.contains(folder.filePath("bad.zandrel"))) << qPrintable(message);
    EXPECT_EQ(form->GetProject(), before);
    EXPECT_EQ(project().GetArrayList().size(), 1u);
    EXPECT_EQ(RecentCaptions(*form).size(), 1);
}

// Fonts that are not installed are named, at most ten of them, however many the file lists.
TEST_F(Commands, MissingFamiliesAreNamedInAShortMessage)
{
    Stroke(50, true);
    AnswerFileDialog("fonts", kProjects);
    File("Save Project…");
    const QString file = folder.filePath("fonts.zandrel");
    ProjectEntries entries = ReadEntries(file);
    QJsonObject json = QJsonDocument::fromJson(entries.json).object();
    QJsonArray fonts;
    for (int i = 1; i <= 25; ++i)
        fonts.append(QJsonArray{QStringLiteral("Missing %1 ").arg(i) + QString(200, QLatin1Char('x')), 14});
    json[QStringLiteral("fonts")] = fonts;
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(ProjectArchive(QJsonDocument(json).toJson(), entries.canvas));
    out.close();

    QString message;
    AnswerFileDialog("fonts.zandrel", kProjects);
    WhenMessageBoxAppears([&message](const QString& text) { message = text; });
    File("Open Project…");
    EXPECT_TRUE(message.contains(QStringLiteral("Missing 10 "))) << qPrintable(message);
    EXPECT_FALSE(message.contains(QStringLiteral("Missing 11 "))) << qPrintable(message);
    EXPECT_TRUE(message.contains(QStringLiteral("and 15 more"))) << qPrintable(message);
    EXPECT_LT(message.size(), 1200);
    EXPECT_EQ(project().GetArrayList().size(), 1u);
}

// The filter chooses SVG or PDF, unless the name's extension names one; the
// dialog's option writes glyphs as text.
TEST_F(Commands, ExportVectorWritesTheFormatTheFilterNames)
{
    Stroke(50, true);
    const struct {
        const char* typed;
        const char* filter;
        bool asText;
        const char* written;
        const char* contains;
    } cases[] = {
        {"outlines", "SVG (*.svg)", false, "outlines.svg", "<path"},
        {"text", "SVG (*.svg)", true, "text.svg", "<text"},
        {"outlines", "PDF (*.pdf)", false, "outlines.pdf", "%PDF"},
        {"typed.pdf", "SVG (*.svg)", false, "typed.pdf", "%PDF"},
        {"typed.SVG", "PDF (*.pdf)", false, "typed.SVG", "<path"},
    };
    for (const auto& c : cases) {
        AnswerFileDialog(c.typed, c.filter, c.asText);
        File("Export Vector…");
        QFile written(folder.filePath(c.written));
        ASSERT_TRUE(written.open(QIODevice::ReadOnly)) << c.written;
        EXPECT_TRUE(written.readAll().contains(c.contains)) << c.written;
    }
    EXPECT_EQ(seenFilters, QStringList({"SVG (*.svg)", "PDF (*.pdf)"}));
}

// The File menu keeps the last eight images and projects opened, newest first, and opens them.
TEST_F(Commands, RecentFilesKeepTheLastEight)
{
    EXPECT_FALSE(form->findChild<QMenu*>(QStringLiteral("recentMenu"))->isEnabled());
    for (int i = 0; i < 10; ++i) {
        const QString name = QStringLiteral("image%1.png").arg(i);
        QImage image(20 + i, 10, QImage::Format_RGB32);
        image.fill(Qt::white);
        ASSERT_TRUE(image.save(folder.filePath(name)));
        AnswerFileDialog(name, kFilters[1]);
        File("Open Image");
    }
    QStringList expected;
    for (int i = 9; i >= 2; --i)
        expected << QStringLiteral("&%1 image%2.png").arg(10 - i).arg(i);
    EXPECT_EQ(RecentCaptions(*form), expected);
    form->findChild<QMenu*>(QStringLiteral("recentMenu"))->actions()[2]->trigger();
    EXPECT_EQ(project().GetBitmap().size(), QSize(27, 10));
    EXPECT_EQ(RecentCaptions(*form).front(), QStringLiteral("&1 image7.png"));
}

// A fresh account starts with the settings window's start values; what was last
// used, the last folder and the tool windows' places are there at the next start.
TEST_F(Commands, SettingsAreRememberedBetweenStarts)
{
    EXPECT_TRUE(SettingsWindowOf(project())->GetValues() == MakeProject(10, 10)->GetDrawingValues());
    const FormSetup::Values used{InstalledFamilies().last(), 40, QColor(10, 120, 200), 9, EnumColorModeRandom,
                                 EnumLineModeBegin,
                                 TStrokeStyle{EnumSpacingModeLetters, -7, 35, true,
                                              TDynamics{{EnumPenSourceTilt, 5, 300, -40}, {EnumPenSourceSpeed, 90, 10, 60},
                                                        12, 34, 56, 78, 90}}};
    project().SetDrawingValues(used);
    // The tool windows are shown with the main window, and only a window shown is moved by the user.
    form->show();
    // The first move of a tool window is taken for the window manager's framing,
    // which places it again: the user's move is the second.
    SettingsWindowOf(project())->move(0, 0);
    SettingsWindowOf(project())->move(50, 60);
    ASSERT_TRUE(QDir(folder.path()).mkdir("sub"));
    AnswerFileDialog(folder.filePath("sub/kept"), kProjects);
    File("Save Project…");
    // What a project used is kept when it is set aside; the next main window starts with it.
    AcceptNewDialog(300, 200);
    File("New");
    EXPECT_TRUE(SettingsWindowOf(project())->GetValues() == used);
    form.reset();

    AcceptNewDialog(300, 200);
    form = std::make_unique<Form1>();
    EXPECT_TRUE(SettingsWindowOf(project())->GetValues() == used);
    EXPECT_EQ(SettingsWindowOf(project())->pos(), QPoint(50, 60));
    AnswerFileDialog("again", kProjects);
    File("Save Project…");
    EXPECT_EQ(seenDirectory, folder.filePath("sub"));
}

} // namespace
} // namespace Zandrel
