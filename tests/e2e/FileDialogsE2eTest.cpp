// SPDX-License-Identifier: GPL-3.0-or-later
#include "Desktop.h"

#include <QElapsedTimer>
#include <QFile>
#include <QImageReader>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

namespace Zandrel {
namespace {

using namespace Testing;

// The program's visible window with this title that is not the one given, waiting for it.
std::optional<WindowId> OtherWindow(const ZandrelProcess& zandrel, const QString& title, WindowId not_)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 20000) {
        for (const WindowId window : zandrel.VisibleWindows())
            if (window != not_ && IsTitleOf(Desktop::Title(window), title))
                return window;
        QThread::msleep(100);
    }
    return std::nullopt;
}

// Types the name into GTK's save dialog and presses Enter. GTK looks through the
// folder as a name is typed and loses an Enter that comes meanwhile: Enter once
// the dialog holds still, and again while it is there.
void AnswerDesktopsDialog(const ZandrelProcess& zandrel, WindowId dialog, const QString& name)
{
    Desktop::Focus(dialog);
    Desktop::Xdotool({"type", "--delay", "40", name});
    QElapsedTimer clock;
    clock.start();
    while (zandrel.VisibleWindows().contains(dialog) && clock.elapsed() < 40000) {
        Desktop::SettledScreenshot(dialog);
        Desktop::Focus(dialog);
        Desktop::Key("Return");
        for (int wait = 0; wait < 30 && zandrel.VisibleWindows().contains(dialog); ++wait)
            QThread::msleep(100);
    }
}

QByteArray Contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The desktop's own file dialog, as GNOME and its kin give Qt programs (GTK's): a
// name typed there gets the chosen filter's suffix, and "Glyphs as text in their
// fonts", which that dialog cannot show, is asked in a small dialog after it.
TEST(FileDialogsE2e, TheDesktopsDialogAndTheOptionAfterIt)
{
    QTemporaryDir folder;
    Session session(folder.path(), {}, {},
                    {{QStringLiteral("QT_QPA_PLATFORMTHEME"), QStringLiteral("gtk3")},
                     {QStringLiteral("ZANDREL_QT_FILE_DIALOG"), QString()}});
    ASSERT_TRUE(session.Start());
    Desktop::Drag(session.form, 1, session.Path({100, 200}, {500, 260}, 20));

    for (const bool asText : {true, false}) {
        const QString name = asText ? QStringLiteral("text") : QStringLiteral("outlines");
        Desktop::Focus(session.form);
        Desktop::Key("ctrl+shift+e");
        const auto desktops = Desktop::WaitForWindow("Export Vector");
        ASSERT_TRUE(desktops);
        EXPECT_TRUE(session.zandrel.VisibleWindows().contains(*desktops)) << "the program's own window";
        AnswerDesktopsDialog(session.zandrel, *desktops, name);
        const auto option = OtherWindow(session.zandrel, "Export Vector", *desktops);
        ASSERT_TRUE(option) << "the option is asked after the name";
        // The check box at the top left, "OK" at the bottom right, clicked: under
        // GTK's conventions Enter presses the focused check box, not "OK".
        const QRect box = Desktop::Geometry(*option);
        if (asText)
            Desktop::Click(*option, 1, QPoint(12, 14));
        Desktop::Click(*option, 1, QPoint(box.width() - 40, box.height() - 16));
        const QString written = folder.filePath(name + ".svg");
        ASSERT_TRUE(WaitForFile(written)) << qPrintable(written);
        EXPECT_EQ(Contents(written).contains("<text"), asText);
        EXPECT_EQ(Contents(written).contains("<path"), !asText);
    }

    Desktop::Focus(session.form);
    Desktop::Key("ctrl+shift+s");
    const auto saveAs = Desktop::WaitForWindow("Save As");
    ASSERT_TRUE(saveAs);
    AnswerDesktopsDialog(session.zandrel, *saveAs, QStringLiteral("picture"));
    const QString picture = folder.filePath("picture.jpg");
    ASSERT_TRUE(WaitForFile(picture));
    QImageReader reader(picture);
    reader.setDecideFormatFromContent(true);
    EXPECT_EQ(reader.format(), QByteArray("jpeg"));
}

} // namespace
} // namespace Zandrel



