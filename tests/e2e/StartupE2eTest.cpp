// SPDX-License-Identifier: GPL-3.0-or-later
#include "Desktop.h"
#include "support/ProjectArchive.h"

#include <QElapsedTimer>
#include <QImageReader>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <optional>
#include <tuple>
#include <vector>

namespace Zandrel {
namespace {

using namespace Testing;

TEST(StartupE2e, EnterAcceptsTheDialogAndShowsTheCanvasWithItsToolWindows)
{
    ZandrelProcess zandrel;
    ASSERT_TRUE(zandrel.OwnWindow("Create Project", std::chrono::seconds(20)));
    EXPECT_FALSE(Desktop::IsVisible(kUntitled));

    const auto form = zandrel.AnswerNewDialog("Return");
    ASSERT_TRUE(form);
    EXPECT_EQ(Desktop::Title(*form), QStringLiteral("Untitled \u2014 Zandrel"));
    EXPECT_TRUE(Desktop::WaitForWindow("Properties"));
    EXPECT_TRUE(Desktop::WaitForWindow("Text"));
    EXPECT_FALSE(Desktop::IsVisible("Create Project"));

    // Larger than the 1600 × 1200 canvas, so that gray shows beyond it.
    Desktop::Xdotool({"windowsize", QString::number(*form), "1900", "1450"});
    const QImage shot = Desktop::SettledScreenshot(*form, QSize(1900, 1450));
    const QRect canvas = BoundsOf(shot, kWhite);
    EXPECT_EQ(canvas.size(), QSize(1600, 1200));
    EXPECT_EQ(canvas.left(), 0);
    EXPECT_EQ(shot.pixel(canvas.right() + 10, canvas.top() + 10), kGray);
    EXPECT_EQ(shot.pixel(canvas.left() + 10, canvas.bottom() + 10), kGray);
    EXPECT_EQ(shot.pixel(canvas.right() + 10, canvas.bottom() + 10), kGray);
}

TEST(StartupE2e, EscapeGivesTheMainWindowAloneAndGray)
{
    ZandrelProcess zandrel;
    const auto form = zandrel.AnswerNewDialog("Escape", QString());
    ASSERT_TRUE(form);
    EXPECT_EQ(Desktop::Title(*form), QStringLiteral("Zandrel"));
    QThread::msleep(500);
    EXPECT_FALSE(Desktop::IsVisible("Properties"));
    EXPECT_FALSE(Desktop::IsVisible("Text"));
    const QImage shot = Desktop::Screenshot(*form);
    EXPECT_EQ(shot.pixel(shot.width() / 2, shot.height() / 2), kGray);
    EXPECT_EQ(shot.pixel(5, shot.height() * 3 / 4), kGray);
}

// A tool window's close button hides it ("View" shows it again), and the program
// goes on; it ends with its main window.
TEST(StartupE2e, ClosingAToolWindowHidesItAndClosingTheMainWindowExitsWithZero)
{
    ZandrelProcess zandrel;
    const auto form = zandrel.AnswerNewDialog("Return");
    const auto properties = Desktop::WaitForWindow("Properties");
    ASSERT_TRUE(form && properties);

    Desktop::RequestClose(*properties);
    QElapsedTimer clock;
    clock.start();
    while (Desktop::IsVisible("Properties") && clock.elapsed() < 20000)
        QThread::msleep(100);
    EXPECT_FALSE(Desktop::IsVisible("Properties"));
    EXPECT_TRUE(Desktop::IsVisible("Text"));
    EXPECT_FALSE(zandrel.WaitForExit(std::chrono::milliseconds(500)));

    Desktop::RequestClose(*form);
    ASSERT_TRUE(zandrel.WaitForExit(std::chrono::seconds(40)));
    EXPECT_EQ(zandrel.ExitStatus(), QProcess::NormalExit);
    EXPECT_EQ(zandrel.ExitCode(), 0);
}

TEST(StartupE2e, ClosingAModifiedPictureAsksFirstAndCancelKeepsIt)
{
    Session session;
    ASSERT_TRUE(session.Start());
    Desktop::Drag(session.form, 1, session.Path({100, 100}, {300, 150}, 10));
    const auto question = session.NewWindowAfter([&] { Desktop::RequestClose(session.form); });
    ASSERT_TRUE(question);
    EXPECT_GT(DarkPixels(Desktop::Screenshot(*question), QRect(0, 0, 2000, 2000)), 50) << "the question's text";
    Desktop::Focus(*question);
    Desktop::Key("Escape");

    QElapsedTimer clock;
    clock.start();
    while (session.zandrel.VisibleWindows().contains(*question) && clock.elapsed() < 20000)
        QThread::msleep(100);
    EXPECT_FALSE(session.zandrel.VisibleWindows().contains(*question));
    EXPECT_EQ(Desktop::Title(session.form), QStringLiteral("Untitled* \u2014 Zandrel"));
    EXPECT_FALSE(session.zandrel.WaitForExit(std::chrono::seconds(1)));
}

TEST(StartupE2e, WithoutADisplayItSaysSoInsteadOfCrashing)
{
    for (const QString& display : {QString(), QStringLiteral(":987")}) {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
        environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
        if (display.isEmpty())
            environment.remove(QStringLiteral("DISPLAY"));
        else
            environment.insert(QStringLiteral("DISPLAY"), display);
        process.setProcessEnvironment(environment);
        process.start(QStringLiteral(ZANDREL_BINARY), {});
        ASSERT_TRUE(process.waitForFinished(15000));
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(process.exitCode(), 1);
        EXPECT_TRUE(process.readAllStandardError().contains("No display is reachable")) << qPrintable(display);
    }
}

// --help and --version answer without a display, as from a terminal over ssh.
TEST(StartupE2e, HelpAndVersionNeedNoDisplay)
{
    for (const QString& option : {QStringLiteral("--help"), QStringLiteral("--version")}) {
        const Ended ended = RunWithoutDisplay({option});
        ASSERT_TRUE(ended.finished) << qPrintable(option);
        EXPECT_EQ(ended.exitCode, 0) << qPrintable(option);
        EXPECT_TRUE(ended.output.contains(option == "--help" ? "[picture]" : "zandrel 0.1")) << ended.output.constData();
    }
}

// A file manager's thumbnailer asks about any file, with no display: what is no
// project, or a size that is none, is refused with the reason and nothing is written.
TEST(StartupE2e, ThumbnailRefusesWhatIsNoProject)
{
    QTemporaryDir folder;
    QImage picture(70, 50, QImage::Format_RGB32);
    picture.fill(Qt::white);
    ASSERT_TRUE(picture.save(folder.filePath("picture.png")));
    const QString out = folder.filePath("out.png");
    const std::vector<std::tuple<QStringList, int, const char*>> cases = {
        {{folder.filePath("picture.png"), out, "128"}, 1, "not a project file"},
        {{folder.filePath("missing.zandrel"), out, "128"}, 1, "there is no such file"},
        {{folder.filePath("picture.png"), out, "0"}, 2, "from 1 to 4096"},
        {{folder.filePath("picture.png"), out, "large"}, 2, "from 1 to 4096"},
        {{folder.filePath("picture.png"), out}, 2, "a size"},
    };
    for (const auto& [arguments, code, reason] : cases) {
        const Ended ended = RunWithoutDisplay(QStringList{"--thumbnail"} + arguments);
        ASSERT_TRUE(ended.finished) << qPrintable(arguments.join(' '));
        EXPECT_EQ(ended.exitCode, code) << qPrintable(arguments.join(' '));
        EXPECT_TRUE(ended.errors.contains(reason)) << ended.errors.constData();
        EXPECT_FALSE(QFile::exists(out));
    }
}

// 300,000 translucent "█" glyphs of 1,400 points over a 2000 × 1500 canvas: each
// covers most of any thumbnail, a few kilobytes of JSON with hours of filling.
QByteArray HeavyProjectJson()
{
    QByteArray glyphs;
    constexpr int kGlyphs = 300'000;
    for (int i = 0; i < kGlyphs; ++i) {
        glyphs += i % 1000 == 0 ? (i == 0 ? "[" : "],[") : ",";
        glyphs += "[\"\u2588\"," + QByteArray::number(qint64(i) * 7919 % 2000) + "," +
                  QByteArray::number(qint64(i) * 104729 % 1500) + "," + QByteArray::number(i % 360) + ",0,\"#80ff0000\"]";
    }
    return R"({"format": "zandrel-project", "version": 1, "view": {"x": 0, "y": 0, "zoom": 1},
        "settings": {"family": "DejaVu Sans", "size": 14, "color": "#ff000000", "kerning": 5,
                     "colorMode": "normal", "sizeMode": "normal"},
        "continuation": {"x": 0, "y": 0, "color": "#ff000000", "spacing": 5, "sizeFactor": 1},
        "fonts": [["DejaVu Sans", 1400]], "pending": [], "finished": [)" +
           glyphs + "]]}";
}

// A thumbnailer runs unattended, one per file: a project whose picture would take
// minutes to draw gives the picture it keeps, even when a larger one is asked for,
// or, keeping none, ends with the reason and writes nothing.
TEST(StartupE2e, ThumbnailOfAHeavyProjectIsTheKeptPictureOrTheReason)
{
    QTemporaryDir folder;
    const QByteArray json = HeavyProjectJson();
    QImage canvas(2000, 1500, QImage::Format_RGB32);
    canvas.fill(Qt::white);
    QImage kept(512, 384, QImage::Format_RGB32);
    kept.fill(Qt::red);
    const QString withKept = folder.filePath("kept.zandrel");
    const QString withoutKept = folder.filePath("none.zandrel");
    for (const auto& [file, thumbnail] : {std::pair(withKept, Png(kept)), std::pair(withoutKept, QByteArray())}) {
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(ProjectArchive(json, Png(canvas), true, thumbnail));
    }
    const QString out = folder.filePath("out.png");
    const Ended drawn = RunWithoutDisplay({"--thumbnail", withKept, out, "1024"});
    ASSERT_TRUE(drawn.finished);
    EXPECT_EQ(drawn.exitCode, 0) << drawn.errors.constData();
    const QImage thumbnail(out);
    EXPECT_EQ(thumbnail.size(), kept.size());
    EXPECT_EQ(thumbnail.pixel(100, 100), kept.pixel(100, 100));

    QFile::remove(out);
    const Ended refused = RunWithoutDisplay({"--thumbnail", withoutKept, out, "1024"});
    ASSERT_TRUE(refused.finished);
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_TRUE(refused.errors.contains("would take too long to draw")) << refused.errors.constData();
    EXPECT_TRUE(refused.errors.contains(withoutKept.toUtf8())) << refused.errors.constData();
    EXPECT_FALSE(QFile::exists(out));
}

// A picture named on the command line opens at once; one that cannot be opened is
// named on standard error and the new-project dialog asks as usual.
TEST(StartupE2e, StartsOnThePictureNamedOnTheCommandLine)
{
    QTemporaryDir folder;
    QImage picture(700, 500, QImage::Format_RGB32);
    picture.fill(Qt::white);
    ASSERT_TRUE(picture.save(folder.filePath("start.png")));
    ZandrelProcess opened(folder.path(), {"start.png"});
    const auto form = opened.OwnWindow(QStringLiteral("start.png"), std::chrono::seconds(20));
    ASSERT_TRUE(form);
    EXPECT_FALSE(opened.OwnWindow("Create Project", std::chrono::milliseconds(0)));
    const QImage shot =
        Desktop::ScreenshotShowing(*form, [](const QImage& shot) { return BoundsOf(shot, kWhite).width() == 700; });
    EXPECT_EQ(BoundsOf(shot, kWhite).size(), QSize(700, 500));

    ZandrelProcess refused(folder.path(), {"missing.png"});
    EXPECT_TRUE(refused.AnswerNewDialog("Return"));
}

// In the system's language, Czech here, the windows, the menus and Qt's own dialogs
// speak it (the locale need not be installed: Qt reads the language from LANG), and
// the Save As filters keep their Czech names and their formats.
TEST(StartupE2e, InCzechTheWindowsAndMenusAreCzech)
{
    QTemporaryDir folder;
    ZandrelProcess zandrel(folder.path(), {}, {}, {}, {{"LANG", "cs_CZ.UTF-8"}});
    const auto form = zandrel.AnswerStartDialog("Vytvořit projekt", "Return", "Bez názvu");
    ASSERT_TRUE(form);
    EXPECT_TRUE(zandrel.OwnWindow("Vlastnosti", std::chrono::seconds(20)));
    EXPECT_FALSE(zandrel.OwnWindow("Properties", std::chrono::milliseconds(0)));

    // Alt+S opens the menu captioned "&Soubor", where "a" is "Uložit j&ako".
    std::optional<WindowId> menu;
    for (int attempt = 0; attempt < 4 && !menu; ++attempt) {
        const QList<WindowId> before = zandrel.VisibleWindows();
        Desktop::Focus(*form);
        Desktop::Key("alt+s");
        QElapsedTimer clock;
        clock.start();
        while (!menu && clock.elapsed() < 5000) {
            for (WindowId window : zandrel.VisibleWindows())
                if (!before.contains(window))
                    menu = window;
            QThread::msleep(100);
        }
    }
    ASSERT_TRUE(menu) << "the Czech File menu";
    Desktop::Key("a");
    // A bare name under the first filter, "JPEG soubory (*.jpg)", is given its suffix.
    ASSERT_NO_FATAL_FAILURE(AnswerFileDialog("Uložit jako", "obraz"));
    EXPECT_TRUE(WaitForFile(folder.filePath("obraz.jpg")));
}

} // namespace
} // namespace Zandrel
