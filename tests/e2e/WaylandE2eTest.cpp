// SPDX-License-Identifier: GPL-3.0-or-later
#include "Desktop.h"
#include "Sway.h"
#include "VirtualPointer.h"

#include <QElapsedTimer>
#include <QFile>
#include <QImageReader>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <linux/input-event-codes.h>

#include <cmath>

namespace Zandrel {
namespace {

using namespace Testing;

// The session's output in logical pixels, at any scale.
constexpr QSize kLayout(1600, 1200);

// The bounding box of the dark pixels of a screenshot, in logical pixels of the
// layout.
QRect InkBounds(const QImage& shot, QPoint origin)
{
    QRect ink;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            if (qGray(shot.pixel(x, y)) < 100)
                ink = ink.united(QRect(x, y, 1, 1));
    if (ink.isNull())
        return ink;
    const double scale = Sway::Scale();
    return QRect(origin + QPoint(int(ink.x() / scale), int(ink.y() / scale)),
                 QSize(int(std::ceil(ink.width() / scale)), int(std::ceil(ink.height() / scale))));
}

// zandrel started in the Wayland session, with a pointer of the compositor's
// seat made before it, as a desktop has its mouse before any program starts.
struct WaylandSession {
    explicit WaylandSession(const QString& folder = QString()) : pointer(kLayout), zandrel(folder) {}

    // Accepts "Create Project" and waits for the main window and its tool
    // windows.
    bool Start()
    {
        const qint64 pid = zandrel.ProcessId();
        QElapsedTimer clock;
        clock.start();
        std::optional<SwayWindow> main;
        while (!main && clock.elapsed() < 40000) {
            // Under load a key can reach the dialog before it takes input: answer
            // again while it is there.
            if (const auto dialog = Sway::WaitForWindow("Create Project", pid, std::chrono::seconds(5))) {
                Sway::Focus(*dialog);
                Sway::Keys({"-k", "Return"});
            }
            main = Sway::WaitForWindow(kUntitled, pid, std::chrono::seconds(5));
        }
        text = Sway::WaitForWindow("Text", pid);
        properties = Sway::WaitForWindow("Properties", pid);
        if (!main || !text || !properties)
            return false;
        // The compositor lays a new window out in steps (its title bar can come
        // later): its place counts once it holds still across two screenshots.
        QElapsedTimer still;
        still.start();
        std::optional<std::pair<QRect, QPoint>> last;
        while (still.elapsed() < 20000) {
            const auto now = Sway::WaitForWindow(kUntitled, pid);
            if (!now)
                return false;
            form = *now;
            // Only the corner: the tool windows, caret blinking, float over the
            // middle.
            const QImage shot =
                Sway::ScreenshotShowing(QRect(form.content.topLeft(), QSize(200, 200)),
                                        [](const QImage& shot) { return !BoundsOf(shot, kWhite).isNull(); });
            const QPoint white = BoundsOf(shot, kWhite).topLeft();
            canvas = form.content.topLeft() +
                     QPoint(int(std::lround(white.x() / Sway::Scale())), int(std::lround(white.y() / Sway::Scale())));
            if (last == std::pair(form.content, canvas))
                return true;
            last = std::pair(form.content, canvas);
            QThread::msleep(200);
        }
        return false;
    }

    bool Click(unsigned button, QPoint at)
    {
        return pointer.MoveTo(at) && pointer.Press(button) && pointer.Release(button);
    }

    // The compositor draws the pointer into its screenshots: it waits at the
    // empty right end of the menu bar while they are taken.
    bool Park() { return pointer.MoveTo(QPoint(1500, form.content.top() + 5)); }

    // Presses at the canvas point from, moves to the canvas point to in steps,
    // releases there.
    bool Drag(QPoint from, QPoint to, int steps)
    {
        if (!pointer.MoveTo(canvas + from) || !pointer.Press(BTN_LEFT))
            return false;
        for (int i = 1; i <= steps; ++i) {
            if (!pointer.MoveTo(canvas + from + (to - from) * i / steps))
                return false;
            QThread::msleep(10);
        }
        return pointer.Release(BTN_LEFT) && Park();
    }

    // The drawing area left of where the tool windows were put, short of its
    // scroll bars.
    QRect DrawingPart() const { return QRect(QPoint(form.content.left(), canvas.y()), QSize(850, 1000)); }

    VirtualPointer pointer;
    ZandrelProcess zandrel;
    SwayWindow form;
    std::optional<SwayWindow> text;
    std::optional<SwayWindow> properties;
    QPoint canvas;
};

// Around the path from (100, 200) to (500, 260) of the canvas, in the layout.
QRect PathArea(const WaylandSession& session)
{
    return QRect(session.canvas + QPoint(60, 150), QSize(500, 170));
}

// Screenshots of the path until it shows the text (or, not wanted, no ink at
// all).
bool AwaitInk(const WaylandSession& session, bool wanted)
{
    const auto shows = [wanted](const QImage& shot) {
        const int ink = DarkPixels(shot, shot.rect());
        return wanted ? ink > 100 : ink == 0;
    };
    return shows(Sway::ScreenshotShowing(PathArea(session), shows));
}

// Opens the drawing area's context menu on the canvas, below the path, and
// clicks its row of text ("Finish Text" 0, "Cancel Text" 1, "Render All
// Finished Texts to Image" 2, "Remove Last Finished Text" 3).
void ChooseFromContextMenu(WaylandSession& session, int row)
{
    const QPoint at = session.canvas + QPoint(300, 450);
    const QRect below(at, QSize(400, 300));
    ASSERT_EQ(DarkPixels(Sway::Screenshot(below), QRect(0, 0, 2000, 2000)), 0) << "room for the menu";
    ASSERT_TRUE(session.Click(BTN_RIGHT, at) && session.Park());
    const QImage menu =
        Sway::ScreenshotShowing(below, [row](const QImage& shot) { return TextRows(shot).size() > row; });
    const QList<int> rows = TextRows(menu);
    ASSERT_GT(rows.size(), row);
    ASSERT_TRUE(session.Click(BTN_LEFT, at + QPoint(60, int(rows[row] / Sway::Scale()))));
    ASSERT_TRUE(session.Park());
    Sway::ScreenshotShowing(below, [](const QImage& shot) { return TextRows(shot).isEmpty(); });
}

// The program is a Wayland client here, not an X one; "Text" and "Properties"
// float over the tiled main window as its own; closing an unchanged picture
// ends the program at once, and no window place was remembered, since Wayland
// lets a client neither read nor set one.
TEST(WaylandE2e, ToolWindowsFloatAndNothingIsPlacedOrRemembered)
{
    WaylandSession session;
    ASSERT_TRUE(session.pointer.IsConnected()) << qPrintable(session.pointer.Problem());
    ASSERT_TRUE(session.Start());
    EXPECT_FALSE(session.form.floating);
    EXPECT_GE(session.form.content.width(), kLayout.width() * 9 / 10) << "tiled over the output";
    EXPECT_TRUE(session.text->floating);
    EXPECT_TRUE(session.properties->floating);

    Sway::Close(session.form);
    ASSERT_TRUE(session.zandrel.WaitForExit(std::chrono::seconds(20)));
    EXPECT_EQ(session.zandrel.ExitStatus(), QProcess::NormalExit);
    EXPECT_EQ(session.zandrel.ExitCode(), 0);
    QFile settings(session.zandrel.SettingsFile());
    const QByteArray remembered = settings.open(QIODevice::ReadOnly) ? settings.readAll() : QByteArray();
    EXPECT_FALSE(remembered.contains("[windows]")) << remembered.constData();
}

// A person's afternoon: type, draw with the pointer, cancel from the context
// menu, undo and redo with the keys, zoom in and out with the keys, scroll with
// the wheel, finish and render from the context menu, save through the dialog,
// then change the picture and be asked before it is closed.
TEST(WaylandE2e, DrawUndoZoomSaveAndCloseWithAQuestion)
{
    QTemporaryDir folder;
    WaylandSession session(folder.path());
    ASSERT_TRUE(session.pointer.IsConnected()) << qPrintable(session.pointer.Problem());
    ASSERT_TRUE(session.Start());
    // The tool windows go to the right, out of the way of the canvas's left part.
    Sway::Move(*session.text, {kLayout.width() - session.text->content.width() - 4, 60});
    Sway::Move(*session.properties, {kLayout.width() - session.properties->content.width() - 4, 340});

    Sway::Focus(*session.text);
    Sway::Type("Zandrel");
    ASSERT_TRUE(session.Drag({100, 200}, {500, 260}, 40));
    ASSERT_TRUE(AwaitInk(session, true)) << "the text along the path";
    const QImage drawn = Sway::Screenshot(PathArea(session));

    ASSERT_NO_FATAL_FAILURE(ChooseFromContextMenu(session, 1)); // "Cancel Text"
    EXPECT_TRUE(AwaitInk(session, false));
    Sway::Focus(session.form);
    Sway::Keys({"-M", "ctrl", "-k", "z", "-m", "ctrl"});
    EXPECT_TRUE(AwaitInk(session, true)) << "cancelling undone";
    Sway::Keys({"-M", "ctrl", "-k", "z", "-m", "ctrl"});
    EXPECT_TRUE(AwaitInk(session, false)) << "the drag undone";
    Sway::Keys({"-M", "ctrl", "-M", "shift", "-k", "z", "-m", "shift", "-m", "ctrl"});
    ASSERT_TRUE(AwaitInk(session, true)) << "the drag redone";
    EXPECT_EQ(Sway::Screenshot(PathArea(session)), drawn);

    // Zoomed in about the middle of the drawing area, the text grows away from
    // it; the wheel, turned up and left, brings it nearer and, turned back, where
    // it was; zoomed out, the text is as large as before.
    const QRect drawing = session.DrawingPart();
    const QRect before = InkBounds(Sway::Screenshot(drawing), drawing.topLeft());
    Sway::Keys({"-M", "ctrl", "-k", "equal", "-m", "ctrl"});
    const QImage zoomedShot = Sway::ScreenshotShowing(
        drawing, [&](const QImage& shot) { return InkBounds(shot, drawing.topLeft()) != before; });
    const QRect zoomed = InkBounds(zoomedShot, drawing.topLeft());
    EXPECT_NE(zoomed, before);
    ASSERT_TRUE(session.pointer.MoveTo(drawing.center()));
    ASSERT_TRUE(session.pointer.Scroll(-2, Qt::Horizontal) && session.pointer.Scroll(-2) && session.Park());
    const QImage scrolled = Sway::ScreenshotShowing(drawing, [&](const QImage& shot) {
        const QRect ink = InkBounds(shot, drawing.topLeft());
        return ink.right() > zoomed.right() + 20 && ink.bottom() > zoomed.bottom() + 20;
    });
    const QRect nearer = InkBounds(scrolled, drawing.topLeft());
    EXPECT_GT(nearer.right(), zoomed.right() + 20);
    EXPECT_GT(nearer.bottom(), zoomed.bottom() + 20);
    ASSERT_TRUE(session.pointer.MoveTo(drawing.center()));
    ASSERT_TRUE(session.pointer.Scroll(2, Qt::Horizontal) && session.pointer.Scroll(2) && session.Park());
    const QImage scrolledBack = Sway::ScreenshotShowing(
        drawing, [&](const QImage& shot) { return InkBounds(shot, drawing.topLeft()) == zoomed; });
    EXPECT_EQ(InkBounds(scrolledBack, drawing.topLeft()), zoomed);
    Sway::Keys({"-M", "ctrl", "-k", "minus", "-m", "ctrl"});
    const QImage back = Sway::ScreenshotShowing(
        drawing, [&](const QImage& shot) { return InkBounds(shot, drawing.topLeft()) == before; });
    EXPECT_EQ(InkBounds(back, drawing.topLeft()), before) << "zoomed out about the same middle";

    ASSERT_NO_FATAL_FAILURE(ChooseFromContextMenu(session, 0)); // "Finish Text"
    ASSERT_NO_FATAL_FAILURE(ChooseFromContextMenu(session, 2)); // "Render All Finished Texts to Image"
    Sway::Focus(session.form);
    Sway::Keys({"-M", "ctrl", "-M", "shift", "-k", "s", "-m", "shift", "-m", "ctrl"});
    const auto dialog = Sway::WaitForWindow("Save As", session.zandrel.ProcessId());
    ASSERT_TRUE(dialog);
    Sway::Focus(*dialog);
    Sway::Type("wayland");
    Sway::Keys({"-k", "Return"});
    const QString saved = folder.filePath("wayland.jpg");
    ASSERT_TRUE(WaitForFile(saved));
    const QImage picture = QImageReader(saved).read();
    EXPECT_EQ(picture.size(), QSize(1600, 1200));
    EXPECT_GT(DarkPixels(picture, QRect(60, 150, 500, 170)), 100);
    EXPECT_EQ(DarkPixels(picture, QRect(100, 400, 400, 200)), 0);

    ASSERT_TRUE(session.Drag({100, 500}, {400, 520}, 10));
    Sway::Close(session.form);
    const auto question = Sway::WaitForWindow("Zandrel", session.zandrel.ProcessId());
    ASSERT_TRUE(question) << "asked before the changed picture is closed";
    Sway::Focus(*question);
    Sway::Keys({"-k", "Escape"});
    QElapsedTimer clock;
    clock.start();
    while (Sway::IsShown(question->id) && clock.elapsed() < 20000)
        QThread::msleep(100);
    EXPECT_FALSE(Sway::IsShown(question->id));
    EXPECT_TRUE(Sway::IsShown(session.form.id));
    EXPECT_FALSE(session.zandrel.WaitForExit(std::chrono::seconds(1))) << "Cancel keeps the picture";
}

} // namespace
} // namespace Zandrel
