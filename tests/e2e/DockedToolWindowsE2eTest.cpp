// SPDX-License-Identifier: GPL-3.0-or-later
#include "Desktop.h"
#include "FramedDesktop.h"

#include <QDir>

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace Zandrel {
namespace {

using namespace Testing;

// "Text"'s white box in the docked layout, on the screen: the longest white run
// down a column near the main window's right edge, as wide as the white reaches
// to the left from its middle.
std::optional<QRect> TextBox(WindowId form)
{
    const QRect frame = Desktop::FrameGeometry(form);
    const QImage shot = FramedDesktop::Screenshot(frame);
    if (shot.isNull())
        return std::nullopt;
    const int x = shot.width() - 12;
    int top = 0;
    int length = 0;
    for (int y = 0, run = 0; y < shot.height(); ++y) {
        run = shot.pixel(x, y) == kWhite ? run + 1 : 0;
        if (run > length) {
            length = run;
            top = y - run + 1;
        }
    }
    constexpr int kShortest = 30;
    if (length < kShortest)
        return std::nullopt;
    const int middle = top + length / 2;
    int left = x;
    while (left > 0 && shot.pixel(left - 1, middle) == kWhite)
        --left;
    return QRect(frame.x() + left, frame.y() + top, x - left + 1, length);
}

// Where the tool windows are not docked in the main window: visible windows with
// their titles that lie outside it.
QStringList Strays(WindowId form)
{
    QStringList strays;
    for (const char* title : {"Properties", "Text"}) {
        const QString found = Desktop::Xdotool({"search", "--onlyvisible", "--name", QStringLiteral("^%1$").arg(title)});
        for (const QString& window : found.split('\n', Qt::SkipEmptyParts))
            if (!FramedDesktop::IsInside(window.toUInt(), form))
                strays << QStringLiteral("%1 (%2)").arg(title, window);
    }
    return strays;
}

// The dark pixels in the area of the screen.
int DarkPixelsIn(const QRect& area)
{
    const QImage shot = FramedDesktop::Screenshot(area);
    return DarkPixels(shot, shot.rect());
}

// After the action that makes a project: the fresh "Text" shows in its dock with
// its box empty (or, for windows docked again, as typed before), beside
// "Properties" with its controls; typed text shows in the box; neither window is
// anywhere but in its dock.
void ExpectDockedAndTyping(WindowId form, const std::string& when, bool fresh = true)
{
    // Empty: a text cursor at most.
    constexpr int kCursorInk = 30;
    // Found twice in the same place: the main window has laid out the docks.
    std::optional<QRect> box;
    ASSERT_TRUE(WaitFor([&] {
        const std::optional<QRect> found = TextBox(form);
        const bool settled = found && found == box && (!fresh || DarkPixelsIn(*found) <= kCursorInk);
        box = found;
        return settled;
    })) << when << ": no Text box in the dock";
    const int before = DarkPixelsIn(*box);

    const QRect frame = Desktop::FrameGeometry(form);
    const QRect dockColumn(box->left(), frame.top(), frame.right() - box->left(), frame.height());
    // Its labels and black colour swatch: some 4,000 pixels, where the window's and the docks' titles make some 800.
    constexpr int kPropertiesInk = 2500;
    EXPECT_TRUE(WaitFor([&] { return DarkPixelsIn(dockColumn) - DarkPixelsIn(*box) > kPropertiesInk; }))
        << when << ": the Properties dock shows its controls";

    Desktop::Xdotool({"mousemove", QString::number(box->center().x()), QString::number(box->center().y())});
    Desktop::Xdotool({"click", "1"});
    Desktop::Xdotool({"type", "--delay", "40", "Zandrel"});
    // The seven letters, not a cursor alone.
    constexpr int kTypedInk = 80;
    EXPECT_TRUE(WaitFor([form, before] {
        const std::optional<QRect> typedInto = TextBox(form);
        return typedInto && DarkPixelsIn(*typedInto) > before + kTypedInk;
    })) << when << ": typed text shows";
    const QStringList strays = Strays(form);
    EXPECT_TRUE(strays.isEmpty()) << when << ": " << qPrintable(strays.join(QStringLiteral(", ")));
}

// With "Tool Windows Docked" on, "New" and "Open Project" make the project's tool
// windows afresh, six times each: every time they go into the docks and nowhere
// else, and the Text box shows what is typed. The places remembered for them as
// windows of their own, one with the title bar above the screen and one running
// past its right edge, are not used: undocked, both are on the screen whole, and
// docked again, they are in their docks alone.
TEST(DockedToolWindowsE2e, NewAndOpenProjectKeepTheToolWindowsInTheirDocks)
{
    FramedDesktop desktop;
    ASSERT_TRUE(desktop.Ready()) << "Xvfb and openbox";
    QTemporaryDir folder;
    Session session(folder.path(), "[layout]\ntoolWindowsDocked=true\n\n"
                                   "[windows]\nFormSetup=@Point(1505 -20)\nFormText=@Point(1800 500)\n");
    const auto form = session.zandrel.AnswerNewDialog("Return");
    ASSERT_TRUE(form);
    ASSERT_NO_FATAL_FAILURE(ExpectDockedAndTyping(*form, "at the start"));

    Desktop::Focus(*form);
    Desktop::Key("ctrl+alt+s");
    ASSERT_NO_FATAL_FAILURE(AnswerFileDialog("Save Project", "docked"));
    ASSERT_TRUE(WaitForFile(QDir(folder.path()).filePath("docked.zandrel")));

    for (int round = 1; round <= 6; ++round) {
        Desktop::Focus(*form);
        Desktop::Key("ctrl+n");
        const auto dialog = session.zandrel.OwnWindow("Create Project", std::chrono::seconds(20));
        ASSERT_TRUE(dialog) << "round " << round;
        Desktop::Focus(*dialog);
        Desktop::Key("Return");
        ASSERT_TRUE(WaitFor([&] { return !session.zandrel.VisibleWindows().contains(*dialog); }));
        ASSERT_NO_FATAL_FAILURE(ExpectDockedAndTyping(*form, "New, round " + std::to_string(round)));

        Desktop::Focus(*form);
        Desktop::Key("ctrl+alt+o");
        ASSERT_NO_FATAL_FAILURE(AnswerFileDialog("Open Project", "docked.zandrel"));
        ASSERT_TRUE(WaitFor([] { return !Desktop::IsVisible("Open Project"); }));
        ASSERT_NO_FATAL_FAILURE(ExpectDockedAndTyping(*form, "Open Project, round " + std::to_string(round)));
    }

    Desktop::Focus(*form);
    ASSERT_TRUE(session.NewWindowAfter([] { Desktop::Key("alt+v"); })) << "the View menu";
    Desktop::Key("w"); // "Tool &Windows Docked"
    const auto properties = session.zandrel.OwnWindow("Properties", std::chrono::seconds(20));
    const auto text = session.zandrel.OwnWindow("Text", std::chrono::seconds(20));
    ASSERT_TRUE(properties && text) << "undocked";
    // The window manager frames them and the program places them again, in its own time.
    const auto inside = [](WindowId window) { return FramedDesktop::kScreen.contains(Desktop::FrameGeometry(window)); };
    WaitFor([&] { return inside(*properties) && inside(*text); });
    for (const auto& [title, window] : {std::pair("Properties", *properties), std::pair("Text", *text)}) {
        const QRect frame = Desktop::FrameGeometry(window);
        EXPECT_TRUE(FramedDesktop::kScreen.contains(frame))
            << title << ": " << frame.x() << ", " << frame.y() << ", " << frame.width() << " × " << frame.height();
    }

    // Windows of their own that the window manager has framed go back into the docks.
    Desktop::Focus(*form);
    ASSERT_TRUE(session.NewWindowAfter([] { Desktop::Key("alt+v"); })) << "the View menu";
    Desktop::Key("w");
    EXPECT_TRUE(WaitFor([&] { return Strays(*form).isEmpty(); })) << "docked again";
    ExpectDockedAndTyping(*form, "docked again", false);
}

} // namespace
} // namespace Zandrel
