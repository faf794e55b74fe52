// SPDX-License-Identifier: GPL-3.0-or-later
#include "Sway.h"

#include "Desktop.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QThread>

#include <utility>

namespace Zandrel::Testing {

namespace {

// Blocks for up to 15 seconds and returns what the program wrote to standard output. The exit
// status is not looked at: a program that fails to start gives an empty result, which callers see
// as no windows or a null image.
QByteArray Run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(15000);
    return process.readAllStandardOutput();
}

QRect RectOf(const QJsonValue& value)
{
    // Missing members read as 0, so a value that is no rectangle becomes an empty one, and
    // WaitForWindow passes over windows with empty content.
    const QJsonObject rect = value.toObject();
    return QRect(rect["x"].toInt(), rect["y"].toInt(), rect["width"].toInt(), rect["height"].toInt());
}

// The windows of a node of the layout tree and of every node inside it.
void Collect(const QJsonObject& node, QList<SwayWindow>& windows)
{
    // Only nodes with a pid are recorded as windows; the others are just walked through for their
    // children.
    if (node.contains("pid")) {
        // The client's part lies inside the container at window_rect.
        const QRect container = RectOf(node["rect"]);
        const QRect inside = RectOf(node["window_rect"]);
        // With the container at (100, 50) and window_rect starting at (2, 25), the content starts
        // at (102, 75) in the layout.
        windows << SwayWindow{node["id"].toInteger(), node["name"].toString(), node["pid"].toInteger(),
                              inside.translated(container.topLeft()),
                              node["type"].toString() == QLatin1String("floating_con")};
    }
    // Sway lists floating windows apart from tiled ones, so both lists are walked; without the
    // second, the tool windows would never be found.
    for (const char* children : {"nodes", "floating_nodes"})
        for (const QJsonValue& child : node[children].toArray())
            Collect(child.toObject(), windows);
}

void Command(qint64 id, const QString& command)
{
    // The con_id criterion aims the command at this window whichever one has the focus. The reply
    // is dropped, so callers must watch for the effect itself.
    Run(QStringLiteral("swaymsg"), {QStringLiteral("[con_id=%1] %2").arg(id).arg(command)});
}

} // namespace

double Sway::Scale()
{
    // An unset variable means a scale of 1; when set it must hold a plain number such as 1.5, as
    // tests divide pixel positions by it.
    return qEnvironmentVariable("ZANDREL_TEST_SCALE", QStringLiteral("1")).toDouble();
}

QList<SwayWindow> Sway::Windows()
{
    QList<SwayWindow> windows;
    // Output that is not JSON parses to an empty object, so a failed query looks the same as a
    // session without windows.
    Collect(QJsonDocument::fromJson(Run(QStringLiteral("swaymsg"), {"-r", "-t", "get_tree"})).object(), windows);
    return windows;
}

std::optional<SwayWindow> Sway::WaitForWindow(const QString& caption, qint64 pid, std::chrono::milliseconds timeout)
{
    QElapsedTimer clock;
    clock.start();
    // Looks at least once, even with a timeout of zero. The clock is checked only between queries,
    // so a slow swaymsg can stretch the wait beyond the timeout.
    do {
        for (const SwayWindow& window : Windows())
            if (IsTitleOf(window.title, caption) && window.pid == pid && !window.content.isEmpty())
                return window;
        QThread::msleep(100);
    } while (clock.elapsed() < timeout.count());
    return std::nullopt;
}

bool Sway::IsShown(qint64 id)
{
    // A single look without waiting; a caller expecting a window to go away has to poll.
    for (const SwayWindow& window : Windows())
        if (window.id == id)
            return true;
    return false;
}

void Sway::Focus(const SwayWindow& window)
{
    Command(window.id, QStringLiteral("focus"));
}

void Sway::Move(const SwayWindow& window, QPoint to)
{
    Command(window.id, QStringLiteral("move absolute position %1 %2").arg(to.x()).arg(to.y()));
}

void Sway::Close(const SwayWindow& window)
{
    Command(window.id, QStringLiteral("kill"));
}

void Sway::Keys(const QStringList& arguments)
{
    // Each call is a new virtual keyboard, whose first key may arrive before its
    // key map: that key is a harmless Shift.
    Run(QStringLiteral("wtype"), QStringList{"-d", "30", "-k", "Shift_L"} + arguments);
}

void Sway::Type(const QString& text)
{
    // The "--" ends wtype's options, so text that begins with a dash is typed and not parsed.
    Keys({"--", text});
}

QImage Sway::Screenshot(QRect area)
{
    // An area at (100, 200) of 500 by 170 becomes "100,200 500x170", the form grim takes.
    const QString region =
        QStringLiteral("%1,%2 %3x%4").arg(area.x()).arg(area.y()).arg(area.width()).arg(area.height());
    // One fixed format lets shots be compared with ==, which also compares formats.
    const QImage shot = QImage::fromData(Run(QStringLiteral("grim"), {"-g", region, "-t", "ppm", "-"}), "PPM")
                            .convertToFormat(QImage::Format_RGB32);
    KeepScreenshot(shot);
    return shot;
}

QImage Sway::ScreenshotShowing(QRect area, const std::function<bool(const QImage&)>& awaited,
                               std::chrono::milliseconds timeout)
{
    QElapsedTimer clock;
    clock.start();
    QImage previous;
    // previous is still null here, so a real screenshot needs at least one repeat before it can
    // count as settled.
    QImage shot = Screenshot(area);
    // Twice in a row: a client may be caught halfway through painting.
    while (!(awaited(shot) && shot == previous) && clock.elapsed() < timeout.count()) {
        QThread::msleep(50);
        // The new shot is taken first, then stored while the old one moves to previous.
        previous = std::exchange(shot, Screenshot(area));
    }
    // After a timeout this may not show what was awaited, and nothing marks that: callers test the
    // returned image again.
    return shot;
}

} // namespace Zandrel::Testing
