// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QJsonObject>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <cstdint>
#include <optional>

namespace Zandrel::Testing {

using WindowId = std::uint32_t;

// The drawing area's background and a blank canvas.
constexpr QRgb kGray = 0xFF808080;
constexpr QRgb kWhite = 0xFFFFFFFF;

// The main window's caption with a new picture; with a file, the file's name; "*"
// follows it while the picture is changed.
inline const QString kUntitled = QStringLiteral("Untitled");

// Whether the title is the one a window of the program shows for its caption: the
// caption and the program's name after it, as the platform adds it to Qt's own
// windows (not to the desktop's file dialogs); the name alone for no caption.
bool IsTitleOf(const QString& title, const QString& caption);

// Drives a real X display the way a person does: real pointer and key events
// through xdotool, and screenshots of what the server shows.
class Desktop {
public:
    static QString Xdotool(const QStringList& arguments);
    // The visible top-level window with this caption, waiting up to the timeout.
    static std::optional<WindowId> WaitForWindow(const QString& caption,
                                                 std::chrono::milliseconds timeout = std::chrono::seconds(20));
    static bool IsVisible(const QString& caption);
    // The window's title, as window lists show it.
    static QString Title(WindowId window);
    static QRect Geometry(WindowId window);
    // The window with its window manager's frame, on the screen.
    static QRect FrameGeometry(WindowId window);
    static QImage Screenshot(WindowId window);
    // Screenshots until one shows what is awaited, up to the timeout; the last one taken.
    static QImage ScreenshotShowing(WindowId window, const std::function<bool(const QImage&)>& awaited,
                                    std::chrono::milliseconds timeout = std::chrono::seconds(20));
    // Screenshots until two in a row are the same, of the size awaited if one is
    // given: the window has painted what it had to.
    static QImage SettledScreenshot(WindowId window, QSize size = QSize());
    static void Focus(WindowId window);
    static void Key(const QString& keys);
    // Presses the button at the first point of the path, moves along it and releases at its end;
    // points are relative to the window.
    static void Drag(WindowId window, int button, const QList<QPoint>& path);
    static void Click(WindowId window, int button, QPoint at);
    // Asks the window to close as a window manager would (WM_DELETE_WINDOW).
    static void RequestClose(WindowId window);
};

// Keeps the screenshot, numbered, in the folder that ZANDREL_SCREENSHOTS names, if
// it names one: a look at what a failing test saw.
void KeepScreenshot(const QImage& shot);

// The bounding box of the pixels of exactly this colour.
QRect BoundsOf(const QImage& image, QRgb color);
// How many pixels in the area are darker than mid-gray.
int DarkPixels(const QImage& image, QRect area);

// The vertical middle of each band of rows that holds text, enabled or greyed out: the items of a menu.
QList<int> TextRows(const QImage& image);

// The real zandrel binary, started on the display.
class ZandrelProcess {
public:
    // Started in the working directory given, or in the test's own, with the arguments
    // given, on an account that remembers the settings given (the text of its settings file).
    // Its data (pictures written aside) lives in the folder given, or in one of its own.
    // Its file dialogs are Qt's own, unless the environment given says otherwise: each
    // entry is set, or removed where its value is null.
    explicit ZandrelProcess(const QString& workingDirectory = QString(), const QStringList& arguments = {},
                            const QByteArray& remembered = QByteArray(), const QString& dataHome = QString(),
                            const QMap<QString, QString>& environment = {});
    ~ZandrelProcess();
    // Answers the new-project dialog with a key ("Return" or "Escape") and waits for
    // the main window with this caption (none without a picture).
    std::optional<WindowId> AnswerNewDialog(const QString& key, const QString& mainCaption = kUntitled);
    // Answers the window with this caption that comes before the main window.
    std::optional<WindowId> AnswerStartDialog(const QString& caption, const QString& key,
                                              const QString& mainCaption = kUntitled);
    // Ends the program at once, as a crash would (SIGKILL).
    void Kill();
    QList<WindowId> VisibleWindows() const;
    // This program's visible window with this caption, waiting up to the timeout.
    std::optional<WindowId> OwnWindow(const QString& caption, std::chrono::milliseconds timeout) const;
    bool WaitForExit(std::chrono::milliseconds timeout);
    int ExitCode() const { return m_process.exitCode(); }
    qint64 ProcessId() const { return m_process.processId(); }
    // What the program remembers between starts, as it wrote it.
    QString SettingsFile() const { return m_settings.filePath(QStringLiteral("zandrel/zandrel.conf")); }
    QProcess::ExitStatus ExitStatus() const { return m_process.exitStatus(); }

private:
    // Each start is a fresh account: the settings live here.
    QTemporaryDir m_settings;
    QProcess m_process;
};

// A started zandrel whose new-project dialog was accepted: the main window of a
// 1600 × 1200 project, and where its canvas lies in that window.
struct Session {
    explicit Session(const QString& workingDirectory = QString(), const QByteArray& remembered = QByteArray(),
                     const QString& dataHome = QString(), const QMap<QString, QString>& environment = {})
        : zandrel(workingDirectory, {}, remembered, dataHome, environment)
    {
    }

    // Accepts the window with this caption that comes before the main window, whose
    // caption is given, with Enter.
    bool Start(const QString& firstWindow = QStringLiteral("Create Project"), const QString& mainCaption = kUntitled);
    // Points relative to the main window along a line between two canvas points.
    QList<QPoint> Path(QPoint from, QPoint to, int steps) const;
    // The window that the action opens, such as a menu.
    std::optional<WindowId> NewWindowAfter(const std::function<void()>& action) const;
    // Opens the "File" menu by clicking its caption in the menu bar.
    std::optional<WindowId> OpenFileMenu() const;
    // Clicks the given row of text in an open menu (separators have no text).
    static void ChooseMenuItem(WindowId menu, int row);

    ZandrelProcess zandrel;
    WindowId form = 0;
    QPoint canvas;
};

// The real zandrel run to its end with no display at all, as from a terminal over
// ssh or by a file manager's thumbnailer.
struct Ended {
    bool finished = false;
    int exitCode = -1;
    QByteArray output;
    QByteArray errors;
};
Ended RunWithoutDisplay(const QStringList& arguments);

// Waits until the file exists, up to 15 seconds, and a little more for its writing to end.
bool WaitForFile(const QString& path);
// Asks the condition every tenth of a second until it holds, for at most the time
// given; whether it held.
bool WaitFor(const std::function<bool()>& condition, std::chrono::milliseconds timeout = std::chrono::seconds(40));
// Types the name into the file dialog with this caption and accepts it; a fatal
// failure if no such dialog comes.
void AnswerFileDialog(const QString& title, const QString& typed);
// Chooses an item of the "File" menu by its underlined letter.
void ChooseFromFileMenu(const Session& session, const char* letter);
// The pictures written aside in the data folder given to the program.
QStringList Autosaves(const QString& dataHome);
// The project.json of a project file, as an independent ZIP reader (unzip) reads it; empty if it cannot.
QJsonObject ProjectJson(const QString& projectFile);

} // namespace Zandrel::Testing
