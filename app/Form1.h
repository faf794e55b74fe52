// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/TMouseLogic.h"
#include "app/tools/PanTool.h"
#include "app/tools/TextBrushTool.h"
#include "platform/Result.h"
#include "platform/io/Bitmap.h"

#include <QMainWindow>

#include <functional>
#include <memory>
#include <optional>

class QAction;
class QMenu;
class QLabel;
class QMenuBar;
class QScrollBar;
class QTimer;
class QUndoGroup;

namespace Zandrel {

class Autosave;
class DrawingArea;
class Graphics;
class ProjectWindows;
class TProject;
class ToolWindowDocks;
struct MouseEventArgs;
struct WheelEventArgs;

// The main window: the drawing area with the current project, its scrollbars, the
// "File", "Edit", "View" and "Stroke" menus, the drawing area's context menu and a
// status bar with the zoom. It starts on the picture given, or by asking for a new project.
class Form1 : public QMainWindow {
    Q_OBJECT
public:
    explicit Form1(const std::optional<QString>& picture = std::nullopt);
    ~Form1() override;

    TProject* GetProject() const { return project.get(); }
    // The current project's "Text" and "Properties" windows.
    ProjectWindows* GetToolWindows() const { return toolWindows.get(); }
    const TMouseLogic& GetMouse() const { return mouse; }
    DrawingArea* GetDrawingArea() const { return pictureBox1; }
    QMenu* GetContextMenu() const { return contextMenu1; }

    void menuItem9_Click();
    void setVisible(bool visible) override;
    // What the program is, in a sentence.
    static QString Description();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void InitializeComponent();
    void InitializeFileMenu();
    void InitializeEditMenu();
    void InitializeContextMenu();
    void InitializeStrokeMenu();
    void InitializeViewMenu();
    void InitializeHelpMenu();
    void ShowShortcuts();
    void ShowAbout();
    void InitializeDrawingArea();
    void InitializeScrollBars();
    // A project opened from a project file keeps its drawing settings; any other takes the ones last used.
    enum class Settings { Remembered, Kept };
    void ReplaceProject(std::unique_ptr<TProject> replacement, Settings settings = Settings::Remembered);
    // A new project on the image in the file, or why there is none.
    Status OpenImageFile(const QString& fileName);
    // The project kept in the file, or why there is none; fonts put in place of missing ones are named.
    Status OpenProjectFile(const QString& fileName);
    // A project file or an image, by the name's extension.
    Status OpenFile(const QString& fileName);
    void OpenRecent(const QString& fileName);
    // The file goes to the front of the recent files.
    void Remember(const QString& fileName);
    void ShowRecentFiles();
    void SaveProject();
    // Writes the project file under a progress dialog; a project saved is no longer modified.
    Status SaveProjectFile(const QString& fileName);
    void ExportVector();
    void OpenProject();
    // Before a modified project is closed or replaced: whether the user saved it or
    // let it go. Cancel, or a save that failed, keeps it.
    bool MaySetProjectAside();
    // At start, offers the pictures that instances which did not end normally were
    // working on, newest first; whether one was recovered.
    bool OfferRecovery();
    // Save As, with the question about finished texts not rendered yet; whether the picture was saved.
    bool SaveAs();
    // Writes the picture to the file it was last opened from or saved to, in that
    // file's format; asks for a name only when there is none. Whether it was saved.
    bool Save();
    // Asks whether finished texts not rendered yet are rendered before the canvas is
    // written: whether they are, or nothing when the user cancels.
    std::optional<bool> AskRenderFirst();
    // Writes the canvas, rendering the finished texts first if asked; whether it was saved.
    bool SaveImage(const QString& fileName, ImageFileFormat format, bool renderFirst);
    void ShowError(const QString& message);
    // The reason in a message box, or, for work the user cancelled, in the status bar.
    void ShowFailure(const Status& failed);
    // A command that did nothing says why in the status bar, and the work goes on.
    void ShowRefusal(const Status& done);
    // What a drag's event laid: a refusal said, the commands' states and the changed area shown.
    void ShowLaid(const Status& laid);
    void MakeCanvasTools();
    // Moves the view by the offset (drawing-area pixels), as right-dragging and the scrollbars do.
    void Pan(int dx, int dy);
    // Zooms about the point of the drawing area.
    void Zoom(double zoom, QPoint anchor);
    void FitCanvas();
    // The zoom label and the scrollbars follow the current view.
    void ShowView();
    // Runs a command of the context menu on the current project, if any, then repaints.
    void RunOnProject(const std::function<void(TProject&)>& command);
    // The stroke commands that have nothing to act on are greyed out.
    void ShowCommandStates();
    // The title names the picture's file (or "Untitled", or nothing without a
    // picture) and marks it while it is modified.
    void ShowPictureFile(const QString& fileName);

    void Form1_Resize();
    void Form1_MouseMove();
    void Form1_Paint();
    void pictureBox1_Paint(Graphics& g, const QRect& area);
    void pictureBox1_MouseDown(const MouseEventArgs& e);
    void pictureBox1_MouseMove(const MouseEventArgs& e);
    void pictureBox1_MouseUp(const MouseEventArgs& e);
    void pictureBox1_Wheel(const WheelEventArgs& e);
    void menuItem2_Click();
    void menuItem3_Click();
    void menuItem5_Click();
    void menuItem6_Click();
    void menuItem7_Click();
    void menuItem10_Click();

    TMouseLogic mouse;
    // What the left and the right button's drags do over the drawing area.
    std::unique_ptr<CanvasTool> brushTool;
    std::unique_ptr<CanvasTool> panTool;
    std::unique_ptr<TProject> project;
    // Views of the project, which go before it.
    std::unique_ptr<ProjectWindows> toolWindows;
    // The file the picture was last opened from or saved to, where Save writes: a
    // project file, or an image in a format that can be written.
    struct PictureFile {
        QString fileName;
        std::optional<ImageFileFormat> image;
    };
    std::optional<PictureFile> pictureFile;
    Autosave* autosave;
    QMenuBar* mainMenu1;
    QMenu* menuItem1;
    QMenu* contextMenu1;
    QAction* menuItem3;
    QAction* menuItem4;
    QAction* menuItem5;
    QAction* menuItem6;
    QAction* menuItem7;
    QAction* menuItem8;
    QAction* menuItem9;
    QAction* menuItem10;
    QAction* menuItem2;
    QAction* saveItem;
    QAction* quitItem;
    QMenu* recentMenu;
    QAction* exportVectorItem;
    QAction* saveProjectItem;
    QAction* openProjectItem;
    QMenu* strokeMenu;
    // The current project's history: the "Edit" menu's items follow it.
    QUndoGroup* history;
    QMenu* editMenu;
    QAction* undoItem;
    QAction* redoItem;
    QMenu* viewMenu;
    QMenu* helpMenu;
    ToolWindowDocks* docks;
    QAction* zoomInItem;
    QAction* zoomOutItem;
    QAction* actualSizeItem;
    QAction* fitItem;
    QLabel* zoomLabel;
    // Why the picture could not be written aside, while that lasts.
    QLabel* autosaveLabel;
    QScrollBar* horizontalScroll;
    QScrollBar* verticalScroll;
    // Wheel turns with Ctrl held, in eighths of a degree, not yet a whole zoom step.
    int wheelZoom = 0;
    DrawingArea* pictureBox1;
    // Draws the rough parts of the picture again, a few at a time, while nothing else waits.
    QTimer* refining;
};

} // namespace Zandrel
