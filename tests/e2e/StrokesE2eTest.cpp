// SPDX-License-Identifier: GPL-3.0-or-later
#include "Desktop.h"
#include "support/PixelCompare.h"

#include <gtest/gtest.h>

namespace Zandrel {
namespace {

using namespace Testing;

TEST(StrokesE2e, DraggingLaysTheTypedTextAlongThePath)
{
    Session session;
    ASSERT_TRUE(session.Start());
    const auto text = Desktop::WaitForWindow("Text");
    Desktop::Focus(*text);
    Desktop::Xdotool({"type", "--delay", "60", "Hello"});
    const QImage typed =
        Desktop::ScreenshotShowing(*text, [](const QImage& shot) { return DarkPixels(shot, shot.rect()) > 60; });
    ASSERT_GT(DarkPixels(typed, typed.rect()), 60);

    Desktop::Drag(session.form, 1, session.Path({100, 200}, {500, 260}, 40));
    const QImage shot = Desktop::Screenshot(session.form);
    // Ink in each quarter of the path, and nowhere far from it.
    for (int quarter = 0; quarter < 4; ++quarter) {
        const QPoint at = session.canvas + QPoint(100, 200) + QPoint(400, 60) * quarter / 4;
        EXPECT_GT(DarkPixels(shot, QRect(at, QSize(100, 15)).adjusted(0, -20, 0, 20)), 10) << quarter;
    }
    EXPECT_EQ(DarkPixels(shot, QRect(session.canvas + QPoint(100, 320), QSize(400, 200))), 0);

    // The box loses the characters laid once laying pauses.
    const QImage emptied =
        Desktop::ScreenshotShowing(*text, [](const QImage& shot) { return DarkPixels(shot, shot.rect()) < 30; });
    EXPECT_LT(DarkPixels(emptied, emptied.rect()), 30);
}

// On a scaled screen, what drawing left on screen is what a whole repaint shows:
// glyphs that settled into the cache keep the sharpness they were drawn with. At
// 150 % the drawing area also starts half a device pixel into the window.
TEST(StrokesE2e, OnScaledScreensTheScreenAfterDrawingEqualsAWholeRepaint)
{
    for (const char* scale : {"1.5", "2"}) {
        qputenv("QT_SCALE_FACTOR", scale);
        Session session;
        qunsetenv("QT_SCALE_FACTOR");
        ASSERT_TRUE(session.Start()) << "scale " << scale;
        Desktop::Drag(session.form, 1, session.Path({100, 200}, {500, 260}, 40));
        const QRect path(session.canvas + QPoint(60, 150), QSize(500, 170));
        const QImage drawn = Desktop::SettledScreenshot(session.form);
        ASSERT_GT(DarkPixels(drawn, path), 200) << "scale " << scale;

        // A larger window makes the drawing area paint itself whole.
        const QSize larger = drawn.size() + QSize(40, 40);
        Desktop::Xdotool({"windowsize", QString::number(session.form), QString::number(larger.width()),
                          QString::number(larger.height())});
        const QImage repainted = Desktop::SettledScreenshot(session.form, larger);
        ASSERT_EQ(repainted.size(), larger) << "scale " << scale;
        EXPECT_EQ(PixelsApart(drawn.copy(path), repainted.copy(path)), 0) << "scale " << scale;
    }
}

// Ctrl+wheel zooms about the pointer; glyphs laid at 50 % land under the pointer,
// and back at 100 % they lie where the pointer was on the canvas.
TEST(StrokesE2e, ZoomedWithTheWheelGlyphsLandUnderThePointer)
{
    Session session;
    ASSERT_TRUE(session.Start());
    // Large enough for half the canvas to show whole.
    const QSize larger(1900, 1450);
    Desktop::Xdotool({"windowsize", QString::number(session.form), QString::number(larger.width()),
                      QString::number(larger.height())});
    Desktop::SettledScreenshot(session.form, larger);
    const QPoint pointer = session.canvas + QPoint(400, 300);
    auto turnWheel = [&session, pointer](int button, int notches) {
        Desktop::Xdotool({"mousemove", "--window", QString::number(session.form), QString::number(pointer.x()),
                          QString::number(pointer.y())});
        Desktop::Xdotool({"keydown", "ctrl"});
        for (int notch = 0; notch < notches; ++notch)
            Desktop::Xdotool({"click", QString::number(button)});
        Desktop::Xdotool({"keyup", "ctrl"});
    };
    auto canvasShownAt = [&session](const QRect& where) {
        return Desktop::ScreenshotShowing(session.form,
                                          [where](const QImage& shot) { return BoundsOf(shot, kWhite) == where; });
    };

    turnWheel(5, 2);
    const QImage half = canvasShownAt(QRect(session.canvas + QPoint(200, 150), QSize(800, 600)));
    ASSERT_EQ(BoundsOf(half, kWhite), QRect(session.canvas + QPoint(200, 150), QSize(800, 600)));

    Desktop::Drag(session.form, 1, session.Path({400, 300}, {600, 300}, 20));
    const QImage drawn = Desktop::ScreenshotShowing(session.form, [pointer](const QImage& shot) {
        return DarkPixels(shot, QRect(pointer + QPoint(150, -10), QSize(50, 20))) > 5;
    });
    for (int quarter = 0; quarter < 4; ++quarter) {
        const QPoint at = pointer + QPoint(50 * quarter, 0);
        EXPECT_GT(DarkPixels(drawn, QRect(at + QPoint(0, -10), QSize(50, 20))), 5) << "at 50 %, quarter " << quarter;
    }
    EXPECT_EQ(DarkPixels(drawn, QRect(pointer + QPoint(-200, 20), QSize(600, 200))), 0);

    turnWheel(4, 2);
    const QImage whole = canvasShownAt(QRect(session.canvas, QSize(1600, 1200)));
    ASSERT_EQ(BoundsOf(whole, kWhite).topLeft(), session.canvas);
    // The drag covered 200 screen pixels at 50 %: 400 canvas pixels from the point under the pointer.
    for (int quarter = 0; quarter < 4; ++quarter) {
        const QPoint at = pointer + QPoint(100 * quarter, 0);
        EXPECT_GT(DarkPixels(whole, QRect(at + QPoint(0, -15), QSize(100, 30))), 10) << "at 100 %, quarter " << quarter;
    }
    EXPECT_EQ(DarkPixels(whole, QRect(pointer + QPoint(-300, 40), QSize(900, 300))), 0);
}

TEST(StrokesE2e, RightDragMovesTheCanvasByThePointersMotion)
{
    Session session;
    ASSERT_TRUE(session.Start());
    Desktop::Drag(session.form, 3, session.Path({400, 300}, {600, 450}, 20));
    const QImage shot = Desktop::Screenshot(session.form);
    EXPECT_EQ(BoundsOf(shot, kWhite).topLeft(), session.canvas + QPoint(200, 150));
    EXPECT_EQ(shot.pixel(session.canvas + QPoint(100, 100)), kGray);
    EXPECT_EQ(session.zandrel.VisibleWindows().size(), 3);
}

TEST(StrokesE2e, RightClickOpensTheMenuWhoseSecondItemCancelsTheStroke)
{
    Session session;
    ASSERT_TRUE(session.Start());
    Desktop::Drag(session.form, 1, session.Path({100, 200}, {400, 200}, 30));
    ASSERT_GT(DarkPixels(Desktop::Screenshot(session.form), QRect(session.canvas + QPoint(90, 180), QSize(320, 40))), 50);

    const QList<WindowId> before = session.zandrel.VisibleWindows();
    const QPoint click = session.canvas + QPoint(300, 400);
    Desktop::Click(session.form, 3, click);
    const QList<WindowId> after = session.zandrel.VisibleWindows();
    ASSERT_EQ(after.size(), before.size() + 1);
    WindowId menu = 0;
    for (WindowId window : after)
        if (!before.contains(window))
            menu = window;
    const QRect formGeometry = Desktop::Geometry(session.form);
    EXPECT_EQ(Desktop::Geometry(menu).topLeft(), formGeometry.topLeft() + click);
    const QImage items = Desktop::Screenshot(menu);
    EXPECT_GT(DarkPixels(items, items.rect()), 200);

    // The items are rows of text: "Finish Text", then "Cancel Text".
    const QList<int> rows = TextRows(items);
    ASSERT_GE(rows.size(), 4);
    Desktop::Click(menu, 1, QPoint(items.width() / 2, rows[1]));
    EXPECT_EQ(session.zandrel.VisibleWindows().size(), before.size());
    const QImage shot = Desktop::Screenshot(session.form);
    EXPECT_EQ(DarkPixels(shot, QRect(session.canvas + QPoint(90, 180), QSize(320, 40))), 0);
}

} // namespace
} // namespace Zandrel
