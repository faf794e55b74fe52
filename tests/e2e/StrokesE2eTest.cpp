#include "Desktop.h"

#include <QThread>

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
    QThread::msleep(300);
    const QImage typed = Desktop::Screenshot(*text);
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
