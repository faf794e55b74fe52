// SPDX-License-Identifier: GPL-3.0-or-later
#include "Desktop.h"
#include "support/Families.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QFontMetricsF>
#include <QImageReader>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextLayout>
#include <QThread>

#include <gtest/gtest.h>

#include <vector>

#include <sys/stat.h>

namespace Zandrel {
namespace {

using namespace Testing;

// Ink along the line from (100, 200) to (500, 260) of the canvas, and none well below it.
void ExpectTextAlongThePath(const QImage& image, QPoint canvas)
{
    for (int quarter = 0; quarter < 4; ++quarter) {
        const QPoint at = canvas + QPoint(100, 200) + QPoint(400, 60) * quarter / 4;
        EXPECT_GT(DarkPixels(image, QRect(at, QSize(100, 15)).adjusted(0, -20, 0, 20)), 10) << quarter;
    }
    EXPECT_EQ(DarkPixels(image, QRect(canvas + QPoint(100, 320), QSize(400, 200))), 0);
}

void ChooseFromContextMenu(const Session& session, int row)
{
    const QPoint menuAt = session.canvas + QPoint(300, 450);
    const auto menu = session.NewWindowAfter([&] { Desktop::Click(session.form, 3, menuAt); });
    ASSERT_TRUE(menu);
    Session::ChooseMenuItem(*menu, row);
}

// Types "Zandrel", drags it along the path from (100, 200) to (500, 260) of the
// canvas, then chooses the rows of the context menu ("Finish Text" 0, "Cancel Text"
// 1, "Render All Finished Texts to Image" 2, "Remove Last Finished Text" 3).
void DrawAndChoose(const Session& session, std::initializer_list<int> rows)
{
    const auto text = Desktop::WaitForWindow("Text");
    ASSERT_TRUE(text);
    Desktop::Focus(*text);
    Desktop::Xdotool({"type", "--delay", "60", "Zandrel"});
    Desktop::Drag(session.form, 1, session.Path({100, 200}, {500, 260}, 40));
    for (int row : rows)
        ASSERT_NO_FATAL_FAILURE(ChooseFromContextMenu(session, row));
}

TEST(JourneyE2e, DrawFinishRenderSaveAndOpenAgain)
{
    QTemporaryDir folder;
    Session session(folder.path());
    ASSERT_TRUE(session.Start());
    ASSERT_NO_FATAL_FAILURE(DrawAndChoose(session, {0, 2}));

    ASSERT_NO_FATAL_FAILURE(ChooseFromFileMenu(session, "a"));  // "Save &As"
    ASSERT_NO_FATAL_FAILURE(AnswerFileDialog("Save As", "journey"));
    const QString saved = folder.filePath("journey.jpg");
    ASSERT_TRUE(WaitForFile(saved));
    EXPECT_TRUE(WaitFor([&] { return Desktop::Title(session.form) == QStringLiteral("journey.jpg \u2014 Zandrel"); }))
        << qPrintable(Desktop::Title(session.form));
    QImageReader reader(saved);
    reader.setDecideFormatFromContent(true);
    EXPECT_EQ(reader.format(), "jpeg");
    const QImage picture = reader.read();
    EXPECT_EQ(picture.size(), QSize(1600, 1200));
    ExpectTextAlongThePath(picture, QPoint(0, 0));

    const auto oldProperties = Desktop::WaitForWindow("Properties");
    ASSERT_NO_FATAL_FAILURE(ChooseFromFileMenu(session, "o"));  // "&Open Image"
    ASSERT_NO_FATAL_FAILURE(AnswerFileDialog("Open Image", "journey.jpg"));
    // The new project's settings window replaces the old one.
    std::optional<WindowId> newProperties;
    QElapsedTimer clock;
    clock.start();
    do {
        newProperties = Desktop::WaitForWindow("Properties");
    } while (newProperties == oldProperties && clock.elapsed() < 20000);
    ASSERT_TRUE(newProperties);
    EXPECT_NE(*newProperties, *oldProperties);
    EXPECT_TRUE(Desktop::WaitForWindow("Text"));

    Desktop::Xdotool({"windowsize", QString::number(session.form), "1900", "1450"});
    const QImage shot = Desktop::SettledScreenshot(session.form, QSize(1900, 1450));
    // Within the drawing area, which ends well past the canvas and before the scrollbars.
    const QRect light = [&] {
        QRect bounds;
        for (int y = session.canvas.y(); y < session.canvas.y() + 1250; ++y)
            for (int x = 0; x < 1650; ++x)
                if (qGray(shot.pixel(x, y)) > 200)
                    bounds = bounds.united(QRect(x, y, 1, 1));
        return bounds;
    }();
    EXPECT_EQ(light, QRect(session.canvas, QSize(1600, 1200)));
    ExpectTextAlongThePath(shot, session.canvas);
}

// Around the path on screen, as the drawing area shows it.
QRect PathArea(QPoint canvas)
{
    return QRect(canvas + QPoint(60, 150), QSize(500, 170));
}

int InkOnScreen(const QImage& shot, QPoint canvas)
{
    return DarkPixels(shot, PathArea(canvas));
}

// Draw, Finish, Render; every step taken back and made again with the real keys.
TEST(JourneyE2e, UndoAndRedoWithTheKeys)
{
    QTemporaryDir folder;
    Session session(folder.path());
    ASSERT_TRUE(session.Start());
    ASSERT_NO_FATAL_FAILURE(DrawAndChoose(session, {0, 2}));
    const QImage drawn = Desktop::ScreenshotShowing(
        session.form, [&](const QImage& shot) { return InkOnScreen(shot, session.canvas) > 100; });
    ASSERT_GT(InkOnScreen(drawn, session.canvas), 100);

    Desktop::Focus(session.form);
    for (const char* key : {"ctrl+z", "ctrl+z", "ctrl+z"})  // Render, Finish Text, the drag
        Desktop::Key(key);
    const QImage undone = Desktop::ScreenshotShowing(
        session.form, [&](const QImage& shot) { return InkOnScreen(shot, session.canvas) == 0; });
    EXPECT_EQ(InkOnScreen(undone, session.canvas), 0);

    for (const char* key : {"ctrl+shift+z", "ctrl+shift+z", "ctrl+shift+z"})
        Desktop::Key(key);
    const QImage redone = Desktop::ScreenshotShowing(
        session.form, [&](const QImage& shot) { return InkOnScreen(shot, session.canvas) > 100; });
    EXPECT_EQ(redone.copy(PathArea(session.canvas)), drawn.copy(PathArea(session.canvas)));

    // The text is in the canvas again: Save As asks nothing about finished texts and saves it.
    ASSERT_NO_FATAL_FAILURE(ChooseFromFileMenu(session, "a"));  // "Save &As"
    ASSERT_NO_FATAL_FAILURE(AnswerFileDialog("Save As", "redone"));
    const QString saved = folder.filePath("redone.jpg");
    ASSERT_TRUE(WaitForFile(saved));
    ExpectTextAlongThePath(QImageReader(saved).read(), QPoint(0, 0));
}

// The picture shows the stroke as it was drawn before, and "Remove Last Finished
// Text" takes it away.
void ExpectAsDrawnThenRemoveIt(const Session& session, const QImage& drawn)
{
    const QImage shown = Desktop::ScreenshotShowing(
        session.form, [&](const QImage& shot) { return InkOnScreen(shot, session.canvas) > 100; });
    EXPECT_EQ(shown.copy(PathArea(session.canvas)), drawn.copy(PathArea(session.canvas)));
    ASSERT_NO_FATAL_FAILURE(ChooseFromContextMenu(session, 3));
    const QImage removed = Desktop::ScreenshotShowing(
        session.form, [&](const QImage& shot) { return InkOnScreen(shot, session.canvas) == 0; });
    EXPECT_EQ(InkOnScreen(removed, session.canvas), 0);
}

// A project saved before quitting opens in a new start with its strokes still
// editable: Remove Last Finished Text takes away the stroke drawn before the restart.
TEST(JourneyE2e, ProjectKeepsStrokesEditableAcrossARestart)
{
    QTemporaryDir folder;
    QImage drawn;
    {
        Session session(folder.path());
        ASSERT_TRUE(session.Start());
        ASSERT_NO_FATAL_FAILURE(DrawAndChoose(session, {0}));
        drawn = Desktop::ScreenshotShowing(
            session.form, [&](const QImage& shot) { return InkOnScreen(shot, session.canvas) > 100; });
        ASSERT_GT(InkOnScreen(drawn, session.canvas), 100);
        ASSERT_NO_FATAL_FAILURE(ChooseFromFileMenu(session, "p"));  // "Save &Project…"
        ASSERT_NO_FATAL_FAILURE(AnswerFileDialog("Save Project", "kept"));
        ASSERT_TRUE(WaitForFile(folder.filePath("kept.zandrel")));
        // A file manager's thumbnail of it, made as the installed thumbnailer entry
        // says, with no display: the canvas scaled to 128 × 96, the text along the path.
        const QString thumbnail = folder.filePath("thumbnail.png");
        const Ended ended =
            RunWithoutDisplay({"--thumbnail", folder.filePath("kept.zandrel"), thumbnail, QStringLiteral("128")});
        ASSERT_TRUE(ended.finished);
        EXPECT_EQ(ended.exitCode, 0) << ended.errors.constData();
        const QImage small(thumbnail);
        EXPECT_EQ(small.size(), QSize(128, 96));
        // Glyphs a twelfth of their size are gray, not dark: any shade is ink.
        const auto shaded = [&small](QRect area) {
            int count = 0;
            for (int y = area.top(); y <= area.bottom(); ++y)
                for (int x = area.left(); x <= area.right(); ++x)
                    count += qGray(small.pixel(x, y)) < 240 ? 1 : 0;
            return count;
        };
        EXPECT_GT(shaded(QRect(8, 12, 34, 12)), 10) << "the path from (8, 16) to (40, 21)";
        EXPECT_EQ(shaded(QRect(0, 30, 128, 66)), 0);
        // The name a thumbnailer is given may be a link someone else left: the link
        // is replaced, never its target; what is no file is refused with the reason.
        const QString target = folder.filePath("target.png");
        const QString link = folder.filePath("link.png");
        const QString pipe = folder.filePath("pipe.png");
        QFile mine(target);
        ASSERT_TRUE(mine.open(QIODevice::WriteOnly) && mine.write("mine") == 4);
        mine.close();
        ASSERT_TRUE(QFile::link(target, link));
        ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
        const Ended overLink = RunWithoutDisplay({"--thumbnail", folder.filePath("kept.zandrel"), link, "128"});
        ASSERT_TRUE(overLink.finished);
        EXPECT_EQ(overLink.exitCode, 0) << overLink.errors.constData();
        EXPECT_FALSE(QFileInfo(link).isSymLink());
        EXPECT_EQ(QImage(link).size(), QSize(128, 96));
        ASSERT_TRUE(mine.open(QIODevice::ReadOnly));
        EXPECT_EQ(mine.readAll(), QByteArray("mine"));
        const Ended intoPipe = RunWithoutDisplay({"--thumbnail", folder.filePath("kept.zandrel"), pipe, "128"});
        ASSERT_TRUE(intoPipe.finished);
        EXPECT_EQ(intoPipe.exitCode, 1);
        EXPECT_TRUE(intoPipe.errors.contains("named pipe")) << intoPipe.errors.constData();
        EXPECT_TRUE(QFileInfo(pipe).exists() && !QFileInfo(pipe).isFile());
        Desktop::Focus(session.form);
        Desktop::Key("ctrl+q");
        // Saved as a project, the picture is not modified: the program ends without a question.
        ASSERT_TRUE(session.zandrel.WaitForExit(std::chrono::seconds(40)));
    }

    Session session(folder.path());
    ASSERT_TRUE(session.Start());
    ASSERT_NO_FATAL_FAILURE(ChooseFromFileMenu(session, "j"));  // "Open Pro&ject…"
    ASSERT_NO_FATAL_FAILURE(AnswerFileDialog("Open Project", "kept.zandrel"));
    ASSERT_NO_FATAL_FAILURE(ExpectAsDrawnThenRemoveIt(session, drawn));
}

// How many finished strokes the picture written aside holds, if there is one.
int FinishedStrokesAside(const QString& data)
{
    const QStringList files = Autosaves(data);
    if (files.isEmpty())
        return -1;
    const QJsonObject json = ProjectJson(files.front());
    return json.isEmpty() ? -1 : int(json.value(QStringLiteral("finished")).toArray().size());
}


// Killed while the picture is not saved, the program offers it at the next start:
// recovered, its strokes are as they were (the last can be removed). Saved and
// quit normally, it leaves nothing to offer.
TEST(JourneyE2e, AKilledPictureIsRecoveredAtTheNextStart)
{
    QTemporaryDir folder;
    QTemporaryDir data;
    QImage drawn;
    {
        Session session(folder.path(), {}, data.path());
        ASSERT_TRUE(session.Start());
        ASSERT_NO_FATAL_FAILURE(DrawAndChoose(session, {0}));
        drawn = Desktop::ScreenshotShowing(
            session.form, [&](const QImage& shot) { return InkOnScreen(shot, session.canvas) > 100; });
        // Written aside a moment after the stroke was laid, and again after it was finished.
        ASSERT_TRUE(WaitFor([&] { return FinishedStrokesAside(data.path()) == 1; })) << "no picture written aside";
        session.zandrel.Kill();
    }
    {
        Session session(folder.path(), {}, data.path());
        // Not saved anywhere the user chose: untitled and changed.
        ASSERT_TRUE(session.Start(QStringLiteral("Zandrel"), kUntitled + "*"))
            << "the question, answered with its default, Recover";
        ASSERT_NO_FATAL_FAILURE(ExpectAsDrawnThenRemoveIt(session, drawn));
        ASSERT_NO_FATAL_FAILURE(ChooseFromFileMenu(session, "p"));  // "Save &Project…"
        ASSERT_NO_FATAL_FAILURE(AnswerFileDialog("Save Project", "recovered"));
        ASSERT_TRUE(WaitForFile(folder.filePath("recovered.zandrel")));
        EXPECT_TRUE(WaitFor([&] { return Autosaves(data.path()).isEmpty(); })) << "saved, nothing is kept aside";
        Desktop::Focus(session.form);
        Desktop::Key("ctrl+q");
        ASSERT_TRUE(session.zandrel.WaitForExit(std::chrono::seconds(40)));
    }
    Session session(folder.path(), {}, data.path());
    EXPECT_TRUE(session.Start()) << "no question after a normal end";
}

// Where Qt's own text layout puts the centre of each character's box when it sets
// the text on one line in the font, measured at 96 DPI as glyphs are.
std::vector<double> CentresByQt(const QString& text, const QString& family, double points)
{
    QImage device(1, 1, QImage::Format_RGB32);
    device.setDotsPerMeterX(qRound(96 / 0.0254));
    device.setDotsPerMeterY(qRound(96 / 0.0254));
    QFont font(family);
    font.setPointSizeF(points);
    font.setHintingPreference(QFont::PreferNoHinting);
    const QFont resolved(font, &device);
    QTextLayout layout(text, resolved, &device);
    layout.beginLayout();
    const QTextLine line = layout.createLine();
    layout.endLayout();
    const QFontMetricsF metrics(resolved, &device);
    std::vector<double> centres;
    for (int i = 0; i < text.size(); ++i)
        centres.push_back(line.cursorToX(i) + metrics.horizontalAdvance(text.at(i)) / 2.0);
    return centres;
}

// A quick flick of the real pointer (a move every 40 pixels) in the Letters spacing
// sets the typed text as a line of type: in the saved project, each glyph is as far
// from the first as Qt's own layout puts the characters' centres.
TEST(JourneyE2e, LettersFlickSetsTheTextAsQtLaysItOut)
{
    QTemporaryDir folder;
    const QStringList families = InstalledTestFamilies();
    ASSERT_FALSE(families.isEmpty()) << "no test family installed (./scripts/install-deps.sh test installs them)";
    const QString family = families.front();
    Session session(folder.path(), ("[drawing]\nfamily=" + family + "\nsize=14\nkerning=7\nspacingMode=1\n").toUtf8());
    ASSERT_TRUE(session.Start());
    const QString typed = QStringLiteral("AVATAR Typography with kerning WAVY");
    const auto text = Desktop::WaitForWindow("Text");
    ASSERT_TRUE(text);
    Desktop::Focus(*text);
    Desktop::Xdotool({"type", "--delay", "30", typed});
    Desktop::ScreenshotShowing(*text, [](const QImage& shot) { return DarkPixels(shot, shot.rect()) > 300; });
    Desktop::Drag(session.form, 1, session.Path({100, 300}, {800, 300}, 18));
    ASSERT_NO_FATAL_FAILURE(ChooseFromFileMenu(session, "p"));  // "Save &Project…"
    ASSERT_NO_FATAL_FAILURE(AnswerFileDialog("Save Project", "flick"));
    const QString saved = folder.filePath("flick.zandrel");
    ASSERT_TRUE(WaitForFile(saved));

    const QJsonArray pending = ProjectJson(saved).value(QStringLiteral("pending")).toArray();
    ASSERT_GE(pending.size(), typed.size());
    const std::vector<double> centres = CentresByQt(typed, family, 14.0);
    const QJsonArray first = pending[0].toArray();
    for (qsizetype i = 0; i < typed.size(); ++i) {
        const QJsonArray glyph = pending[i].toArray();
        EXPECT_EQ(glyph[0].toString(), typed.mid(i, 1)) << "glyph " << i;
        EXPECT_NEAR(glyph[1].toDouble() - first[1].toDouble(), centres[std::size_t(i)] - centres[0], 0.5)
            << "glyph " << i;
        EXPECT_EQ(glyph[2].toDouble(), first[2].toDouble()) << "glyph " << i;
        EXPECT_EQ(glyph[3].toDouble(), 0.0) << "glyph " << i;
    }
}

} // namespace
} // namespace Zandrel
