// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/Form1.h"

#include "app/Autosave.h"
#include "app/Busily.h"
#include "app/Preferences.h"
#include "app/ToolWindowDocks.h"
#include "engine/paint/TPainting.h"
#include "engine/project/TProject.h"
#include "platform/widgets/AutoScale.h"
#include "platform/widgets/DrawingArea.h"
#include "platform/widgets/Menus.h"
#include "platform/widgets/PlaceWhenFramed.h"
#include "tools/ToolWindows.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QResizeEvent>
#include <QScrollBar>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QUndoGroup>

#include <algorithm>

namespace Zandrel {

namespace {

// The desktop's keys for the command, and the ones given, which some desktops lack
// (the Windows scheme has no key for Save As or Quit) or use besides.
QList<QKeySequence> KeysFor(QKeySequence::StandardKey command, const QList<QKeySequence>& wanted)
{
    QList<QKeySequence> keys = QKeySequence::keyBindings(command);
    for (const QKeySequence& key : wanted)
        if (!keys.contains(key))
            keys.append(key);
    return keys;
}

} // namespace

Form1::Form1(const std::optional<QString>& picture)
{
    InitializeComponent();
    MakeCanvasTools();
    project = nullptr;
    if (picture) {
        const Status opened = OpenFile(*picture);
        if (opened)
            return;
        // Started from a terminal or a file manager: the reason goes where the command's output goes.
        std::fprintf(stderr, "zandrel: %s\n", qUtf8Printable(opened.ErrorMessage()));
    }
    if (!OfferRecovery())
        menuItem9_Click();
}

Form1::~Form1()
{
    // The project's history leaves the group while the project is being destroyed: nothing may paint it then.
    history->disconnect(this);
}

void Form1::InitializeComponent()
{
    const AutoScale scale(font());
    setObjectName(QStringLiteral("Form1"));

    auto* clientArea = new QWidget(this);
    clientArea->setObjectName(QStringLiteral("clientArea"));
    QPalette palette = clientArea->palette();
    palette.setColor(QPalette::Window, TPainting::kBackground);
    clientArea->setPalette(palette);
    clientArea->setAutoFillBackground(true);
    setCentralWidget(clientArea);
    clientArea->installEventFilter(this);

    InitializeFileMenu();
    InitializeEditMenu();
    InitializeContextMenu();
    InitializeDrawingArea();
    InitializeScrollBars();
    InitializeViewMenu();
    InitializeStrokeMenu();
    InitializeHelpMenu();
    autosave = new Autosave(this);
    // Shown whole, on as many lines as it takes, for as long as the autosave fails.
    autosaveLabel = new QLabel(this);
    autosaveLabel->setObjectName(QStringLiteral("autosaveLabel"));
    autosaveLabel->setWordWrap(true);
    autosaveLabel->hide();
    statusBar()->addWidget(autosaveLabel, 1);
    connect(autosave, &Autosave::Failed, autosaveLabel, [this](const QString& message) {
        autosaveLabel->setText(message);
        autosaveLabel->show();
    });
    connect(autosave, &Autosave::FailureOver, autosaveLabel, &QLabel::hide);
    zoomLabel = new QLabel(this);
    zoomLabel->setObjectName(QStringLiteral("zoomLabel"));
    statusBar()->addPermanentWidget(zoomLabel);
    ShowView();
    ShowCommandStates();

    const QSize client = scale.Size(776, 525);
    resize(client.width(), client.height() + menuBar()->sizeHint().height() + statusBar()->sizeHint().height());
    // On a small screen or at a large scale the window is made smaller: the drawing
    // area shows what fits.
    FitIntoAvailableArea(this);
    new PlaceWhenFramed(this, [this] { FitIntoAvailableArea(this); });
}

void Form1::InitializeFileMenu()
{
    mainMenu1 = menuBar();
    mainMenu1->setObjectName(QStringLiteral("mainMenu1"));
    menuItem1 = mainMenu1->addMenu(tr("&File"));
    menuItem1->setObjectName(QStringLiteral("menuItem1"));
    menuItem9 = AddMenuItem(menuItem1, tr("&New"));
    menuItem10 = AddMenuItem(menuItem1, tr("&Open Image"));
    recentMenu = menuItem1->addMenu(tr("Open &Recent"));
    recentMenu->setObjectName(QStringLiteral("recentMenu"));
    ShowRecentFiles();
    menuItem8 = AddMenuItem(menuItem1, QStringLiteral("-"));
    saveItem = AddMenuItem(menuItem1, tr("&Save"));
    saveItem->setObjectName(QStringLiteral("saveItem"));
    menuItem2 = AddMenuItem(menuItem1, tr("Save &As"));
    exportVectorItem = AddMenuItem(menuItem1, tr("&Export Vector…"));
    exportVectorItem->setObjectName(QStringLiteral("exportVectorItem"));
    AddMenuItem(menuItem1, QStringLiteral("-"));
    saveProjectItem = AddMenuItem(menuItem1, tr("Save &Project…"));
    saveProjectItem->setObjectName(QStringLiteral("saveProjectItem"));
    openProjectItem = AddMenuItem(menuItem1, tr("Open Pro&ject…"));
    openProjectItem->setObjectName(QStringLiteral("openProjectItem"));
    AddMenuItem(menuItem1, QStringLiteral("-"));
    quitItem = AddMenuItem(menuItem1, tr("&Quit"));
    quitItem->setObjectName(QStringLiteral("quitItem"));
    menuItem9->setShortcuts(QKeySequence::New);
    menuItem10->setShortcuts(QKeySequence::Open);
    saveItem->setShortcuts(KeysFor(QKeySequence::Save, {QKeySequence(Qt::CTRL | Qt::Key_S)}));
    menuItem2->setShortcuts(KeysFor(QKeySequence::SaveAs, {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S)}));
    connect(saveItem, &QAction::triggered, this, &Form1::Save);
    quitItem->setShortcuts(KeysFor(QKeySequence::Quit, {QKeySequence(Qt::CTRL | Qt::Key_Q)}));
    connect(menuItem9, &QAction::triggered, this, &Form1::menuItem9_Click);
    connect(menuItem2, &QAction::triggered, this, &Form1::menuItem2_Click);
    connect(menuItem10, &QAction::triggered, this, &Form1::menuItem10_Click);
    saveProjectItem->setShortcut(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_S));
    openProjectItem->setShortcut(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_O));
    exportVectorItem->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_E));
    connect(exportVectorItem, &QAction::triggered, this, &Form1::ExportVector);
    connect(saveProjectItem, &QAction::triggered, this, &Form1::SaveProject);
    connect(openProjectItem, &QAction::triggered, this, &Form1::OpenProject);
    // Through the same question as closing the window.
    connect(quitItem, &QAction::triggered, this, &QWidget::close);
}

void Form1::InitializeEditMenu()
{
    history = new QUndoGroup(this);
    editMenu = mainMenu1->addMenu(tr("&Edit"));
    editMenu->setObjectName(QStringLiteral("editMenu"));
    undoItem = history->createUndoAction(this, tr("&Undo"));
    undoItem->setObjectName(QStringLiteral("undoItem"));
    undoItem->setShortcuts(QKeySequence::Undo);
    redoItem = history->createRedoAction(this, tr("&Redo"));
    redoItem->setObjectName(QStringLiteral("redoItem"));
    redoItem->setShortcuts(KeysFor(QKeySequence::Redo, {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z),
                                                        QKeySequence(Qt::CTRL | Qt::Key_Y)}));
    editMenu->addAction(undoItem);
    editMenu->addAction(redoItem);
    connect(history, &QUndoGroup::indexChanged, this, [this] {
        ShowCommandStates();
        if (project)
            pictureBox1->update(project->TakeChangedArea());
    });
    connect(history, &QUndoGroup::cleanChanged, this, [this](bool clean) { setWindowModified(project && !clean); });
}

void Form1::InitializeContextMenu()
{
    contextMenu1 = new QMenu(this);
    contextMenu1->setObjectName(QStringLiteral("contextMenu1"));
    menuItem3 = AddMenuItem(contextMenu1, tr("&Finish Text"));
    menuItem7 = AddMenuItem(contextMenu1, tr("&Cancel Text"));
    menuItem4 = AddMenuItem(contextMenu1, QStringLiteral("-"));
    menuItem5 = AddMenuItem(contextMenu1, tr("&Render All Finished Texts to Image"));
    menuItem6 = AddMenuItem(contextMenu1, tr("Remove &Last Finished Text"));
    connect(menuItem3, &QAction::triggered, this, &Form1::menuItem3_Click);
    connect(menuItem7, &QAction::triggered, this, &Form1::menuItem7_Click);
    connect(menuItem5, &QAction::triggered, this, &Form1::menuItem5_Click);
    connect(menuItem6, &QAction::triggered, this, &Form1::menuItem6_Click);
}

void Form1::InitializeStrokeMenu()
{
    // The context menu's commands, in the menu bar too, where their keys can be seen.
    strokeMenu = mainMenu1->addMenu(tr("&Stroke"));
    strokeMenu->setObjectName(QStringLiteral("strokeMenu"));
    strokeMenu->addActions(contextMenu1->actions());
    menuItem3->setShortcuts({QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)});
    menuItem7->setShortcut(QKeySequence(Qt::Key_Escape));
    // Enter and Escape belong to the drawing area: a dialog or a menu keeps its own.
    for (QAction* item : {menuItem3, menuItem7}) {
        item->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        pictureBox1->addAction(item);
    }
}

void Form1::InitializeViewMenu()
{
    viewMenu = mainMenu1->addMenu(tr("&View"));
    viewMenu->setObjectName(QStringLiteral("viewMenu"));
    zoomInItem = AddMenuItem(viewMenu, tr("Zoom &In"));
    zoomOutItem = AddMenuItem(viewMenu, tr("Zoom &Out"));
    actualSizeItem = AddMenuItem(viewMenu, tr("&Actual Size"));
    fitItem = AddMenuItem(viewMenu, tr("&Fit"));
    // Ctrl++ is typed with Shift on most keyboards, Ctrl+= without.
    zoomInItem->setShortcuts(KeysFor(QKeySequence::ZoomIn, {QKeySequence(Qt::CTRL | Qt::Key_Plus),
                                                            QKeySequence(Qt::CTRL | Qt::Key_Equal)}));
    zoomOutItem->setShortcuts(KeysFor(QKeySequence::ZoomOut, {QKeySequence(Qt::CTRL | Qt::Key_Minus)}));
    actualSizeItem->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_0));
    fitItem->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_9));
    // The keys zoom about the middle of the drawing area.
    auto centre = [this] { return pictureBox1->rect().center(); };
    connect(zoomInItem, &QAction::triggered, this, [this, centre] {
        if (project)
            Zoom(TView::StepIn(project->GetView().GetZoom()), centre());
    });
    connect(zoomOutItem, &QAction::triggered, this, [this, centre] {
        if (project)
            Zoom(TView::StepOut(project->GetView().GetZoom()), centre());
    });
    connect(actualSizeItem, &QAction::triggered, this, [this, centre] { Zoom(1.0, centre()); });
    connect(fitItem, &QAction::triggered, this, &Form1::FitCanvas);
    docks = new ToolWindowDocks(this, viewMenu);
}

void Form1::InitializeDrawingArea()
{
    const AutoScale scale(font());
    pictureBox1 = new DrawingArea(centralWidget());
    pictureBox1->setObjectName(QStringLiteral("pictureBox1"));
    pictureBox1->setFocusPolicy(Qt::StrongFocus);
    pictureBox1->setFocus();
    pictureBox1->setGeometry(QRect(QPoint(0, 0), scale.Size(776, 528)));
    pictureBox1->Paint = [this](Graphics& g, const QRect& area) { pictureBox1_Paint(g, area); };
    pictureBox1->MouseUp = [this](const MouseEventArgs& e) { pictureBox1_MouseUp(e); };
    pictureBox1->MouseMove = [this](const MouseEventArgs& e) { pictureBox1_MouseMove(e); };
    pictureBox1->MouseDown = [this](const MouseEventArgs& e) { pictureBox1_MouseDown(e); };
    pictureBox1->Wheel = [this](const WheelEventArgs& e) { pictureBox1_Wheel(e); };
    refining = new QTimer(this);
    refining->setSingleShot(true);
    connect(refining, &QTimer::timeout, this, [this] {
        if (!project)
            return;
        project->RefineSome();
        pictureBox1->update(project->TakeChangedArea());
        // A slice may finish nothing that shows (it noted the glyphs, or its pieces
        // were cut short), and then no paint starts the next one.
        if (project->IsRefining())
            refining->start();
    });
}

void Form1::InitializeScrollBars()
{
    horizontalScroll = new QScrollBar(Qt::Horizontal, centralWidget());
    horizontalScroll->setObjectName(QStringLiteral("horizontalScroll"));
    verticalScroll = new QScrollBar(Qt::Vertical, centralWidget());
    verticalScroll->setObjectName(QStringLiteral("verticalScroll"));
    // A scrollbar's value is how far the view's edge is past the canvas's: moving it moves the view back.
    connect(horizontalScroll, &QScrollBar::valueChanged, this, [this](int value) {
        if (project)
            Pan(-value - project->GetX(), 0);
    });
    connect(verticalScroll, &QScrollBar::valueChanged, this, [this](int value) {
        if (project)
            Pan(0, -value - project->GetY());
    });
}

void Form1::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    Form1_Resize();
}

bool Form1::eventFilter(QObject* watched, QEvent* event)
{
    // Docked tool windows take room from the client area without resizing the window.
    if (watched == centralWidget() && event->type() == QEvent::Resize)
        Form1_Resize();
    return QMainWindow::eventFilter(watched, event);
}

void Form1::setVisible(bool visible)
{
    QMainWindow::setVisible(visible);
    if (!visible || !project)
        return;
    // The tool windows wait for this window: once the platform shows it (a Wayland
    // surface exists only then), they are shown as its own, and the keyboard stays here.
    docks->Adopt(*toolWindows);
    activateWindow();
}

void Form1::mouseMoveEvent(QMouseEvent* event)
{
    QMainWindow::mouseMoveEvent(event);
    Form1_MouseMove();
}

void Form1::closeEvent(QCloseEvent* event)
{
    if (!MaySetProjectAside()) {
        event->ignore();
        return;
    }
    if (project)
        Preferences::RememberDrawingValues(project->GetDrawingValues());
    // Saved, let go or never changed: nothing is left to recover.
    autosave->Remove();
    // The program ends with its main window. quit() would first ask the tool windows
    // to close, and they refuse any close but their project's.
    QMainWindow::closeEvent(event);
    QCoreApplication::exit(0);
}

void Form1::paintEvent(QPaintEvent* event)
{
    QMainWindow::paintEvent(event);
    Form1_Paint();
}

void Form1::Form1_Paint()
{
    // The drawing area covers the whole client area and paints itself; the window adds nothing.
}

void Form1::Form1_Resize()
{
    const QSize client = centralWidget()->size();
    const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    const QSize shown(std::max(0, client.width() - bar), std::max(0, client.height() - bar));
    pictureBox1->resize(shown.width(), pictureBox1->height());
    pictureBox1->resize(pictureBox1->width(), shown.height());
    horizontalScroll->setGeometry(0, shown.height(), shown.width(), bar);
    verticalScroll->setGeometry(shown.width(), 0, bar, shown.height());
    ShowView();
}

void Form1::Form1_MouseMove()
{
    update();
}

void Form1::ShowRefusal(const Status& done)
{
    constexpr int kShownMs = 10000;
    if (!done)
        statusBar()->showMessage(done.ErrorMessage(), kShownMs);
}

void Form1::RunOnProject(const std::function<void(TProject&)>& command)
{
    if (!project)
        return;
    command(*project);
    ShowCommandStates();
    pictureBox1->update();
}

void Form1::ShowCommandStates()
{
    const bool pending = project && !project->GetArray().empty();
    const bool finished = project && !project->GetArrayList().empty();
    menuItem3->setEnabled(pending);
    menuItem7->setEnabled(pending);
    menuItem5->setEnabled(finished);
    menuItem6->setEnabled(finished);
}

void Form1::ShowPictureFile(const QString& fileName)
{
    // A caption would stand in place of the file's name, and the path is set afresh
    // so that the title follows it even when it is the same. The platform adds the
    // program's name and shows [*] as "*" while the picture is modified.
    setWindowTitle(project && fileName.isEmpty() ? tr("Untitled") + QStringLiteral("[*]") : QString());
    setWindowFilePath(QString());
    setWindowFilePath(fileName);
    setWindowModified(project && project->IsModified());
}

void Form1::menuItem3_Click()
{
    RunOnProject([this](TProject& current) { ShowRefusal(current.FinishArray()); });
}

void Form1::menuItem7_Click()
{
    RunOnProject([](TProject& current) { current.CancelArray(); });
}

void Form1::menuItem5_Click()
{
    RunOnProject([this](TProject& current) {
        const Status rendered = Busily([&current] { return current.WriteArrays(); });
        if (!rendered)
            ShowError(rendered.ErrorMessage());
    });
}

void Form1::menuItem6_Click()
{
    RunOnProject([](TProject& current) { current.RemoveLastArray(); });
}

} // namespace Zandrel
