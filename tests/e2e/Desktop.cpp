// SPDX-License-Identifier: GPL-3.0-or-later
#include "Desktop.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QPixmap>
#include <QScreen>
#include <QThread>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

#include <gtest/gtest.h>

namespace Zandrel::Testing {

// Drives the program under test on an X display: xdotool child processes find windows and send
// input, Qt grabs screenshots, and short-lived xcb connections read frame extents and deliver
// close requests. Windows are looked up by caption, first with a loose pattern and then with an
// exact title check, and the waiting functions poll that lookup. ZandrelProcess runs the binary
// against temporary settings, and Session adds the main window's id and the canvas position.
// Session::Start must succeed before Path or OpenFileMenu is used, as both depend on what it
// stores.
QString Desktop::Xdotool(const QStringList& arguments)
{
    QProcess process;
    process.start(QStringLiteral("xdotool"), arguments);
    // Waits at most 15 seconds. A command that fails or times out raises no error here: the caller
    // gets whatever was printed by then, often an empty string.
    process.waitForFinished(15000);
    return QString::fromLocal8Bit(process.readAllStandardOutput()).trimmed();
}

namespace {

const QString kProgramName = QStringLiteral("Zandrel");
const QString kNameSeparator = QStringLiteral(" \u2014 ");

// The extended regular expression, as xdotool reads it, for a window that shows the
// caption. xdotool searches the window's WM_NAME, where Qt puts the caption alone
// (the full title is the window's _NET_WM_NAME); other programs' windows may hold
// the full title there. xdotool reads WM_NAME's UTF-8 as Latin-1, so what is beyond
// ASCII matches anything, and the title found is compared as getwindowname reads it.
QString TitlePattern(const QString& caption)
{
    // Escapes the characters special to a regular expression, so "a.b" becomes "a\.b" and matches
    // only itself.
    const auto literal = [](const QString& text) {
        QString pattern;
        for (const QChar c : text) {
            if (c.unicode() > 0x7f) {
                // A run of non-ASCII characters shares one ".+". A literal ".+" in the text has
                // been escaped and ends in "\+", so it is not mistaken for the wildcard.
                if (!pattern.endsWith(QStringLiteral(".+")))
                    pattern += QStringLiteral(".+");
                continue;
            }
            if (QStringLiteral(".[]()*+?{}|^$\\").contains(c))
                pattern += QLatin1Char('\\');
            pattern += c;
        }
        return pattern;
    };
    // This also lets windows with an empty name through; IsTitleOf rejects them afterwards.
    if (caption.isEmpty())
        return "^(" + kProgramName + ")?$";
    // The caption "Text" gives "^Text( .+ Zandrel)?$", since the dash in the separator turns into
    // the wildcard.
    return "^" + literal(caption) + "(" + literal(kNameSeparator + kProgramName) + ")?$";
}

// The first window that the search finds showing the caption.
std::optional<WindowId> FindTitled(QStringList search, const QString& caption)
{
    search << "--name" << TitlePattern(caption);
    // The pattern is only a coarse filter, so each candidate's title is read back and compared
    // exactly before its id is accepted.
    for (const QString& found : Desktop::Xdotool(search).split('\n', Qt::SkipEmptyParts))
        if (IsTitleOf(Desktop::Title(found.toUInt()), caption))
            return found.toUInt();
    return std::nullopt;
}

} // namespace

bool IsTitleOf(const QString& title, const QString& caption)
{
    if (caption.isEmpty())
        return title == kProgramName;
    // For the caption "Text", both "Text" and "Text — Zandrel" are accepted, but "Text 2" is not.
    return title == caption || title == caption + kNameSeparator + kProgramName;
}

QString Desktop::Title(WindowId window)
{
    return Xdotool({"getwindowname", QString::number(window)});
}

std::optional<WindowId> Desktop::WaitForWindow(const QString& caption, std::chrono::milliseconds timeout)
{
    QElapsedTimer clock;
    clock.start();
    // The search runs before the clock is looked at, so even a zero timeout gets one attempt.
    do {
        if (const auto found = FindTitled({"search", "--onlyvisible"}, caption))
            return found;
        QThread::msleep(100);
    } while (clock.elapsed() < timeout.count());
    return std::nullopt;
}

bool Desktop::IsVisible(const QString& caption)
{
    // One search without waiting: a window that is about to appear counts as not visible.
    return FindTitled({"search", "--onlyvisible"}, caption).has_value();
}

QRect Desktop::Geometry(WindowId window)
{
    // --shell prints X=, Y=, WIDTH=, HEIGHT= lines.
    const QStringList lines = Xdotool({"getwindowgeometry", "--shell", QString::number(window)}).split('\n');
    // Moving an edge keeps the size and setting the size keeps the top left corner, so the order
    // of the printed lines does not matter. Without output the rectangle stays null.
    QRect geometry;
    for (const QString& line : lines) {
        const QString value = line.section('=', 1);
        if (line.startsWith("X="))
            geometry.moveLeft(value.toInt());
        else if (line.startsWith("Y="))
            geometry.moveTop(value.toInt());
        else if (line.startsWith("WIDTH="))
            geometry.setWidth(value.toInt());
        else if (line.startsWith("HEIGHT="))
            geometry.setHeight(value.toInt());
    }
    return geometry;
}

QImage Desktop::Screenshot(WindowId window)
{
    // The grab reads pixels from the screen, so a window lying on top would show up in the
    // picture. The pause leaves time for the raised window to repaint.
    Xdotool({"windowraise", QString::number(window)});
    QThread::msleep(300);
    // One fixed format with opaque pixels lets shots be compared with each other and with
    // constants such as kWhite.
    const QImage shot = QGuiApplication::primaryScreen()->grabWindow(window).toImage().convertToFormat(QImage::Format_RGB32);
    KeepScreenshot(shot);
    return shot;
}

void KeepScreenshot(const QImage& shot)
{
    // The count starts again with each test process, so a later run into the same folder
    // overwrites the earlier pictures.
    static int taken = 0;
    const QString folder = qEnvironmentVariable("ZANDREL_SCREENSHOTS");
    // The seventh shot becomes "shot-007.png". The folder must already exist, because saving does
    // not create it.
    if (!folder.isEmpty())
        shot.save(QStringLiteral("%1/shot-%2.png").arg(folder).arg(++taken, 3, 10, QLatin1Char('0')));
}

QImage Desktop::ScreenshotShowing(WindowId window, const std::function<bool(const QImage&)>& awaited,
                                  std::chrono::milliseconds timeout)
{
    QElapsedTimer clock;
    clock.start();
    QImage shot = Screenshot(window);
    // Screenshot itself pauses for 300 ms, so this loop needs no sleep of its own. After a timeout
    // the last shot is returned although it was not accepted, so callers have to check what it
    // shows.
    while (!awaited(shot) && clock.elapsed() < timeout.count())
        shot = Screenshot(window);
    return shot;
}

QImage Desktop::SettledScreenshot(WindowId window, QSize size)
{
    // Kept outside the lambda so that each shot can be compared with the one before. It starts
    // null, so a first shot with content never counts as settled.
    QImage previous;
    return ScreenshotShowing(window, [&previous, size](const QImage& shot) {
        const bool settled = shot == previous && (!size.isValid() || shot.size() == size);
        previous = shot;
        return settled;
    });
}

void Desktop::Focus(WindowId window)
{
    // With --sync xdotool returns once the window has the focus, so keys sent next do not go to
    // the window focused before.
    Xdotool({"windowfocus", "--sync", QString::number(window)});
}

void Desktop::Key(const QString& keys)
{
    // No window is named, so the keys go to whatever holds the keyboard focus; call Focus first
    // unless an open menu is to take them.
    Xdotool({"key", "--delay", "50", keys});
}

void Desktop::Drag(WindowId window, int button, const QList<QPoint>& path)
{
    const QString id = QString::number(window);
    auto moveTo = [&id](QPoint point) {
        Xdotool({"mousemove", "--window", id, QString::number(point.x()), QString::number(point.y())});
        QThread::msleep(15);
    };
    // The path must hold at least one point. The pointer is in place before the button goes down,
    // so the press lands on the first point.
    moveTo(path.front());
    Xdotool({"mousedown", QString::number(button)});
    // For a path of one point this loop does nothing, which leaves a press and release on the
    // spot; Click relies on that.
    for (const QPoint& point : path.mid(1))
        moveTo(point);
    Xdotool({"mouseup", QString::number(button)});
    QThread::msleep(300);
}

void Desktop::Click(WindowId window, int button, QPoint at)
{
    Drag(window, button, {at});
}

namespace {

xcb_atom_t Atom(xcb_connection_t* connection, const char* name)
{
    // The atom is created if the server does not know it yet, so XCB_ATOM_NONE means that the
    // request failed. The reply belongs to the caller and is released with free.
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr);
    const xcb_atom_t value = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    free(reply);
    return value;
}

} // namespace

QRect Desktop::FrameGeometry(WindowId window)
{
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    QRect frame;
    xcb_get_geometry_reply_t* size = xcb_get_geometry_reply(connection, xcb_get_geometry(connection, window), nullptr);
    // A window's own geometry is relative to its parent, which may be the window manager's frame,
    // so its origin is translated to root coordinates instead.
    xcb_translate_coordinates_reply_t* at = xcb_translate_coordinates_reply(
        connection, xcb_translate_coordinates(connection, window, root, 0, 0), nullptr);
    xcb_get_property_reply_t* extents = xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, window, Atom(connection, "_NET_FRAME_EXTENTS"), XCB_ATOM_CARDINAL, 0, 4),
        nullptr);
    // Either reply is null when its request fails, for example because the window is gone, and
    // then the result is a null rectangle.
    if (size && at) {
        // Left, right, top, bottom; none without a window manager.
        std::uint32_t margins[4] = {0, 0, 0, 0};
        // A missing property, or one that is not exactly four 32-bit values, leaves the margins at
        // zero, so the frame equals the window itself.
        if (extents && xcb_get_property_value_length(extents) == int(sizeof margins))
            std::memcpy(margins, xcb_get_property_value(extents), sizeof margins);
        // A window at (104, 130) of 800 × 600 with margins 4, 4, 30, 4 gives a frame at (100, 100)
        // of 808 × 634.
        frame = QRect(at->dst_x - int(margins[0]), at->dst_y - int(margins[2]),
                      size->width + int(margins[0] + margins[1]), size->height + int(margins[2] + margins[3]));
    }
    free(size);
    free(at);
    free(extents);
    xcb_disconnect(connection);
    return frame;
}

void Desktop::RequestClose(WindowId window)
{
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    auto atom = [connection](const char* name) { return Atom(connection, name); };
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = atom("WM_PROTOCOLS");
    // A WM_PROTOCOLS message names the protocol in its first data word and carries a timestamp in
    // the second.
    message.data.data32[0] = atom("WM_DELETE_WINDOW");
    message.data.data32[1] = XCB_CURRENT_TIME;
    // Checked, so that the server has handled the request before the connection
    // closes: a server may drop what a client sent just before hanging up.
    const xcb_void_cookie_t sent = xcb_send_event_checked(connection, 0, window, XCB_EVENT_MASK_NO_EVENT,
                                                          reinterpret_cast<const char*>(&message));
    // Waits for the server's verdict. An error, as for a window already gone, is released and not
    // reported.
    free(xcb_request_check(connection, sent));
    xcb_disconnect(connection);
}

ZandrelProcess::ZandrelProcess(const QString& workingDirectory, const QStringList& arguments,
                               const QByteArray& remembered, const QString& dataHome,
                               const QMap<QString, QString>& environmentGiven)
{
    if (!remembered.isEmpty()) {
        QDir(m_settings.path()).mkpath(QStringLiteral("zandrel"));
        // The file closes at the end of this block, so the text is on disk before the program
        // starts further down.
        QFile file(SettingsFile());
        if (file.open(QIODevice::WriteOnly))
            file.write(remembered);
    }
    if (!workingDirectory.isEmpty())
        m_process.setWorkingDirectory(workingDirectory);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // A Qt platform chosen for the test process itself must not carry over to the program.
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), m_settings.path());
    // Without a folder of its own the data shares the temporary directory and disappears with this
    // object; pass one to let data outlast a single start.
    environment.insert(QStringLiteral("XDG_DATA_HOME"), dataHome.isEmpty() ? m_settings.path() : dataHome);
    // The same dialogs whatever desktop the tests are started from.
    environment.insert(QStringLiteral("ZANDREL_QT_FILE_DIALOG"), QStringLiteral("1"));
    // Applied last, so these entries win over the settings above. An empty but non-null value is
    // set as empty, not removed.
    for (auto entry = environmentGiven.begin(); entry != environmentGiven.end(); ++entry) {
        if (entry.value().isNull())
            environment.remove(entry.key());
        else
            environment.insert(entry.key(), entry.value());
    }
    m_process.setProcessEnvironment(environment);
    // The program's output goes straight to the test's own, so it cannot be read from m_process.
    m_process.setProcessChannelMode(QProcess::ForwardedChannels);
    m_process.start(QStringLiteral(ZANDREL_BINARY), arguments);
    m_process.waitForStarted();
}

ZandrelProcess::~ZandrelProcess()
{
    // No program outlives its test. Waiting for the end also keeps it from using the settings
    // directory while that is being deleted.
    if (m_process.state() != QProcess::NotRunning) {
        m_process.kill();
        m_process.waitForFinished();
    }
}

void ZandrelProcess::Kill()
{
    m_process.kill();
    m_process.waitForFinished();
}

std::optional<WindowId> ZandrelProcess::AnswerNewDialog(const QString& key, const QString& mainCaption)
{
    return AnswerStartDialog(QStringLiteral("Create Project"), key, mainCaption);
}

std::optional<WindowId> ZandrelProcess::AnswerStartDialog(const QString& caption, const QString& key,
                                                          const QString& mainCaption)
{
    // Under load a key can reach the dialog before it takes input, or a search can
    // still find the dialog of a program that just ended: answer again while
    // this program's dialog is there and its main window is not.
    QElapsedTimer clock;
    clock.start();
    // The limit is checked only between rounds, and one round can wait twice for 5 seconds, so the
    // call may last somewhat longer than 40 seconds.
    while (clock.elapsed() < 40000) {
        // Looking for the main window first avoids sending another key once an earlier answer has
        // worked.
        if (const auto form = OwnWindow(mainCaption, std::chrono::milliseconds(0)))
            return form;
        if (const auto dialog = OwnWindow(caption, std::chrono::seconds(5))) {
            Desktop::Focus(*dialog);
            Desktop::Key(key);
        }
        if (const auto form = OwnWindow(mainCaption, std::chrono::seconds(5)))
            return form;
    }
    return std::nullopt;
}

std::optional<WindowId> ZandrelProcess::OwnWindow(const QString& caption, std::chrono::milliseconds timeout) const
{
    QElapsedTimer clock;
    clock.start();
    do {
        // xdotool matches any one of its conditions by default; --all makes it require both the
        // process id and the name that FindTitled adds.
        if (const auto found = FindTitled(
                {"search", "--all", "--onlyvisible", "--pid", QString::number(m_process.processId())}, caption))
            return found;
        QThread::msleep(100);
    } while (clock.elapsed() < timeout.count());
    return std::nullopt;
}

QList<WindowId> ZandrelProcess::VisibleWindows() const
{
    QList<WindowId> windows;
    const QString found = Desktop::Xdotool({"search", "--onlyvisible", "--pid", QString::number(m_process.processId())});
    for (const QString& line : found.split('\n', Qt::SkipEmptyParts))
        windows << line.toUInt();
    return windows;
}

bool ZandrelProcess::WaitForExit(std::chrono::milliseconds timeout)
{
    // False on a timeout, and also when QProcess had already noticed the end of the program before
    // this call.
    return m_process.waitForFinished(static_cast<int>(timeout.count()));
}

} // namespace Zandrel::Testing

namespace Zandrel::Testing {

bool Session::Start(const QString& firstWindow, const QString& mainCaption)
{
    const auto window = zandrel.AnswerStartDialog(firstWindow, "Return", mainCaption);
    // The program counts as started only when the "Text" and "Properties" windows are visible
    // besides the main one.
    if (!window || !Desktop::WaitForWindow("Text") || !Desktop::WaitForWindow("Properties"))
        return false;
    form = *window;
    QThread::msleep(300);
    // The canvas is located as the top left corner of all pure white pixels, so it has to be blank
    // and no white may lie further left or above it.
    canvas = BoundsOf(Desktop::Screenshot(form), kWhite).topLeft();
    return true;
}

QList<QPoint> Session::Path(QPoint from, QPoint to, int steps) const
{
    QList<QPoint> path;
    // Both ends are included, so 4 steps give 5 points: from (0, 0) to (100, 40) the second is
    // (25, 10), shifted by the canvas position. The number of steps must be positive.
    for (int i = 0; i <= steps; ++i)
        path << canvas + from + (to - from) * i / steps;
    return path;
}

std::optional<WindowId> Session::NewWindowAfter(const std::function<void()>& action) const
{
    // The list has to be taken before the action runs, since a new window is recognised only by
    // being absent from it.
    const QList<WindowId> before = zandrel.VisibleWindows();
    action();
    for (int attempt = 0; attempt < 50; ++attempt) {
        for (WindowId window : zandrel.VisibleWindows())
            if (!before.contains(window))
                return window;
        QThread::msleep(100);
    }
    return std::nullopt;
}

std::optional<WindowId> Session::OpenFileMenu() const
{
    // "File" is the first caption in the menu bar above the canvas: the dark columns
    // from the left up to the first gap wider than a space between letters.
    const QImage shot = Desktop::Screenshot(form);
    QRect caption;
    int lastDarkColumn = -1;
    for (int x = 0; x < shot.width(); ++x) {
        bool dark = false;
        // Only rows above the canvas are scanned, which requires the position found by Start.
        for (int y = 0; y < canvas.y(); ++y) {
            if (qGray(shot.pixel(x, y)) < 100) {
                caption = caption.united(QRect(x, y, 1, 1));
                dark = true;
            }
        }
        if (dark)
            lastDarkColumn = x;
        else if (lastDarkColumn >= 0 && x - lastDarkColumn > 8)
            break;
    }
    if (caption.isNull())
        return std::nullopt;
    return NewWindowAfter([&] { Desktop::Click(form, 1, caption.center()); });
}

void Session::ChooseMenuItem(WindowId menu, int row)
{
    const QImage items = Desktop::Screenshot(menu);
    const QList<int> rows = TextRows(items);
    // Rows count from 0. A row beyond the last one is not clicked, and the caller is not told.
    if (row < rows.size())
        Desktop::Click(menu, 1, QPoint(items.width() / 2, rows[row]));
    QThread::msleep(300);
}

Ended RunWithoutDisplay(const QStringList& arguments)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(QString::fromLatin1(name));
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(ZANDREL_BINARY), arguments);
    Ended ended;
    // A crash and a run of more than 30 seconds both count as not finished, so look at this before
    // trusting the exit code.
    ended.finished = process.waitForFinished(30000) && process.exitStatus() == QProcess::NormalExit;
    ended.exitCode = process.exitCode();
    ended.output = process.readAllStandardOutput();
    ended.errors = process.readAllStandardError();
    return ended;
}

bool WaitFor(const std::function<bool()>& condition, std::chrono::milliseconds timeout)
{
    QElapsedTimer clock;
    clock.start();
    // The condition is asked before the time is checked, so it is asked at least once, and once
    // more after the last pause.
    while (!condition()) {
        if (clock.elapsed() > timeout.count())
            return false;
        QThread::msleep(100);
    }
    return true;
}

bool WaitForFile(const QString& path)
{
    QElapsedTimer clock;
    clock.start();
    while (!QFile::exists(path) && clock.elapsed() < 15000)
        QThread::msleep(100);
    QThread::msleep(300);
    // Asked again after the pause, so a file that vanished in the meantime does not count.
    return QFile::exists(path);
}

void AnswerFileDialog(const QString& title, const QString& typed)
{
    const auto dialog = Desktop::WaitForWindow(title);
    // A failed assertion leaves only this function; the calling test goes on unless it checks for
    // a fatal failure itself.
    ASSERT_TRUE(dialog) << qPrintable(title);
    Desktop::Focus(*dialog);
    Desktop::Xdotool({"type", "--delay", "40", typed});
    Desktop::Key("Return");
}

void ChooseFromFileMenu(const Session& session, const char* letter)
{
    // The menu must be open before the letter is sent, as the key goes to whatever takes input at
    // that moment.
    const auto fileMenu = session.OpenFileMenu();
    ASSERT_TRUE(fileMenu);
    Desktop::Key(letter);
}

QStringList Autosaves(const QString& dataHome)
{
    QStringList found;
    // Subfolders are searched too. The order of the results is not defined, so callers should not
    // rely on it.
    QDirIterator files(dataHome, {QStringLiteral("*.zandrel")}, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext())
        found << files.next();
    return found;
}

QJsonObject ProjectJson(const QString& projectFile)
{
    QProcess unzip;
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-p"), projectFile, QStringLiteral("project.json")});
    if (!unzip.waitForFinished(20000))
        return QJsonObject();
    // With -p unzip writes the entry to standard output and leaves no file behind. Output that is
    // not valid JSON gives an empty object.
    return QJsonDocument::fromJson(unzip.readAllStandardOutput()).object();
}

} // namespace Zandrel::Testing
