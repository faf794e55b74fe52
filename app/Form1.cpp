#include "app/Form1.h"

#include "app/FormNew.h"
#include "engine/TProject.h"
#include "platform/AutoScale.h"
#include "platform/Bitmap.h"
#include "platform/DrawingArea.h"
#include "platform/FileDialogs.h"
#include "platform/Menus.h"
#include "platform/PlaceWhenFramed.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QResizeEvent>
#include <QUndoGroup>

#include <cmath>
#include <cstdio>
#include <vector>

namespace Zandrel {

namespace {

const QColor kBackground(128, 128, 128);

const QString kJpegFilter = QStringLiteral("JPEG soubory (*.jpg)");
const QString kAllFilesFilter = QStringLiteral("Vsechny soubory (*.*)");
const QStringList kOpenFilters = {kJpegFilter, kAllFilesFilter,
                                  QStringLiteral("Images (*.jpg *.jpeg *.png *.bmp *.gif *.tif *.tiff *.webp)")};

// Save As's filters with the format each writes and the suffix it gives a bare name.
struct SaveFilter {
    QString filter;
    ImageFileFormat format;
    QString suffix;
};
const std::vector<SaveFilter> kSaveFilters = {
    {kJpegFilter, ImageFileFormat::Jpeg, QStringLiteral("jpg")},
    {kAllFilesFilter, ImageFileFormat::Jpeg, QString()},
    {QStringLiteral("PNG (*.png)"), ImageFileFormat::Png, QStringLiteral("png")},
    {QStringLiteral("WebP, lossless (*.webp)"), ImageFileFormat::WebP, QStringLiteral("webp")},
    {QStringLiteral("TIFF (*.tif *.tiff)"), ImageFileFormat::Tiff, QStringLiteral("tif")},
};

// The format the chosen filter writes; with "all files", the one the name's extension names.
ImageFileFormat FormatFor(const SaveChoice& choice)
{
    if (choice.filter == kAllFilesFilter)
        return FormatOfFileName(choice.fileName);
    for (const SaveFilter& entry : kSaveFilters)
        if (entry.filter == choice.filter)
            return entry.format;
    return ImageFileFormat::Jpeg;
}

// A right press and release closer than this open the context menu.
constexpr float kClickDistance = 3.0f;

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
    project = nullptr;
    if (picture) {
        const Status opened = OpenImageFile(*picture);
        if (opened)
            return;
        // Started from a terminal or a file manager: the reason goes where the command's output goes.
        std::fprintf(stderr, "zandrel: %s\n", qUtf8Printable(opened.ErrorMessage()));
    }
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
    setWindowTitle(QStringLiteral("Form1"));

    auto* clientArea = new QWidget(this);
    clientArea->setObjectName(QStringLiteral("clientArea"));
    QPalette palette = clientArea->palette();
    palette.setColor(QPalette::Window, kBackground);
    clientArea->setPalette(palette);
    clientArea->setAutoFillBackground(true);
    setCentralWidget(clientArea);

    InitializeFileMenu();
    InitializeEditMenu();
    InitializeContextMenu();
    InitializeDrawingArea();
    InitializeStrokeMenu();

    const QSize client = scale.Size(776, 525);
    resize(client.width(), client.height() + menuBar()->sizeHint().height());
    // On a small screen or at a large scale the window is made smaller: the drawing
    // area shows what fits.
    FitIntoAvailableArea(this);
    new PlaceWhenFramed(this, [this] { FitIntoAvailableArea(this); });
}

void Form1::InitializeFileMenu()
{
    mainMenu1 = menuBar();
    mainMenu1->setObjectName(QStringLiteral("mainMenu1"));
    menuItem1 = mainMenu1->addMenu(QStringLiteral("&File"));
    menuItem1->setObjectName(QStringLiteral("menuItem1"));
    menuItem9 = AddMenuItem(menuItem1, QStringLiteral("&New"));
    menuItem10 = AddMenuItem(menuItem1, QStringLiteral("&Open Image"));
    menuItem8 = AddMenuItem(menuItem1, QStringLiteral("-"));
    menuItem2 = AddMenuItem(menuItem1, QStringLiteral("Save &As"));
    AddMenuItem(menuItem1, QStringLiteral("-"));
    quitItem = AddMenuItem(menuItem1, QStringLiteral("&Quit"));
    quitItem->setObjectName(QStringLiteral("quitItem"));
    menuItem9->setShortcuts(QKeySequence::New);
    menuItem10->setShortcuts(QKeySequence::Open);
    // Only the canvas is ever written, so Save and Save As are one command.
    menuItem2->setShortcuts(KeysFor(QKeySequence::SaveAs, {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S),
                                                           QKeySequence(Qt::CTRL | Qt::Key_S)}));
    quitItem->setShortcuts(KeysFor(QKeySequence::Quit, {QKeySequence(Qt::CTRL | Qt::Key_Q)}));
    connect(menuItem9, &QAction::triggered, this, &Form1::menuItem9_Click);
    connect(menuItem2, &QAction::triggered, this, &Form1::menuItem2_Click);
    connect(menuItem10, &QAction::triggered, this, &Form1::menuItem10_Click);
    // Through the same question as closing the window.
    connect(quitItem, &QAction::triggered, this, &QWidget::close);
}

void Form1::InitializeEditMenu()
{
    history = new QUndoGroup(this);
    editMenu = mainMenu1->addMenu(QStringLiteral("&Edit"));
    editMenu->setObjectName(QStringLiteral("editMenu"));
    undoItem = history->createUndoAction(this, QStringLiteral("&Undo"));
    undoItem->setObjectName(QStringLiteral("undoItem"));
    undoItem->setShortcuts(QKeySequence::Undo);
    redoItem = history->createRedoAction(this, QStringLiteral("&Redo"));
    redoItem->setObjectName(QStringLiteral("redoItem"));
    redoItem->setShortcuts(KeysFor(QKeySequence::Redo, {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z),
                                                        QKeySequence(Qt::CTRL | Qt::Key_Y)}));
    editMenu->addAction(undoItem);
    editMenu->addAction(redoItem);
    connect(history, &QUndoGroup::indexChanged, this, [this] {
        if (project)
            pictureBox1->update(project->TakeChangedArea());
    });
}

void Form1::InitializeContextMenu()
{
    contextMenu1 = new QMenu(this);
    contextMenu1->setObjectName(QStringLiteral("contextMenu1"));
    menuItem3 = AddMenuItem(contextMenu1, QStringLiteral("&Finish Text"));
    menuItem7 = AddMenuItem(contextMenu1, QStringLiteral("&Cancel Text"));
    menuItem4 = AddMenuItem(contextMenu1, QStringLiteral("-"));
    menuItem5 = AddMenuItem(contextMenu1, QStringLiteral("&Render All Finished Texts to Image"));
    menuItem6 = AddMenuItem(contextMenu1, QStringLiteral("Remove &Last Finished Text"));
    connect(menuItem3, &QAction::triggered, this, &Form1::menuItem3_Click);
    connect(menuItem7, &QAction::triggered, this, &Form1::menuItem7_Click);
    connect(menuItem5, &QAction::triggered, this, &Form1::menuItem5_Click);
    connect(menuItem6, &QAction::triggered, this, &Form1::menuItem6_Click);
}

void Form1::InitializeStrokeMenu()
{
    // The context menu's commands, in the menu bar too, where their keys can be seen.
    strokeMenu = mainMenu1->addMenu(QStringLiteral("&Stroke"));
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
}

void Form1::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    Form1_Resize();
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
    pictureBox1->resize(client.width(), pictureBox1->height());
    pictureBox1->resize(pictureBox1->width(), client.height());
}

void Form1::Form1_MouseMove()
{
    update();
}

void Form1::menuItem9_Click()
{
    if (!MaySetProjectAside())
        return;
    FormNew dialog(this);
    dialog.exec();
    if (!dialog.IsOK())
        return;
    const std::int32_t width = dialog.GetWidth();
    const std::int32_t height = dialog.GetHeight();
    Result<std::unique_ptr<TProject>> created = TProject::CreateBlank(width, height);
    if (!created) {
        ShowError(created.ErrorMessage());
        return;
    }
    ReplaceProject(created.TakeValue());
    pictureBox1->update();
}

void Form1::menuItem10_Click()
{
    if (!project || !MaySetProjectAside())
        return;
    // A file that cannot be opened leaves the current project as it was: without a
    // word if it is no image at all, with the reason if it is an image that is refused.
    if (const std::optional<QString> fileName = AskOpenFileName(this, QStringLiteral("Open Image"), kOpenFilters)) {
        const Status opened = OpenImageFile(*fileName);
        if (!opened && !opened.GetError().notApplicable)
            ShowError(opened.ErrorMessage());
    }
    pictureBox1->update();
}

Status Form1::OpenImageFile(const QString& fileName)
{
    Result<QImage> bitmap = LoadBitmap(fileName);
    if (!bitmap)
        return bitmap.GetError();
    ReplaceProject(std::make_unique<TProject>(bitmap.TakeValue()));
    return {};
}

void Form1::menuItem2_Click()
{
    SaveAs();
}

bool Form1::SaveAs()
{
    if (!project)
        return false;
    // Only the canvas is saved: finished texts not rendered into it would be left out without a word.
    bool renderFirst = false;
    if (const std::size_t finished = project->GetArrayList().size(); finished > 0) {
        QMessageBox question(QMessageBox::Question, QStringLiteral("Zandrel"),
                             QStringLiteral("%1 finished texts are not in the image yet.").arg(finished),
                             QMessageBox::NoButton, this);
        QPushButton* render = question.addButton(QStringLiteral("Render and Save"), QMessageBox::AcceptRole);
        QPushButton* without = question.addButton(QStringLiteral("Save Without Them"), QMessageBox::DestructiveRole);
        question.addButton(QMessageBox::Cancel);
        question.setDefaultButton(render);
        question.exec();
        if (question.clickedButton() != render && question.clickedButton() != without)
            return false;
        renderFirst = question.clickedButton() == render;
    }
    QStringList filters;
    QStringList suffixes;
    for (const SaveFilter& entry : kSaveFilters) {
        filters << entry.filter;
        suffixes << entry.suffix;
    }
    const std::optional<SaveChoice> choice = AskSaveFileName(this, QStringLiteral("Save As"), filters, suffixes);
    if (!choice)
        return false;
    if (renderFirst) {
        const Status rendered = project->WriteArrays();
        pictureBox1->update();
        if (!rendered) {
            ShowError(rendered.ErrorMessage());
            return false;
        }
    }
    const Status saved = project->Save(choice->fileName, FormatFor(*choice));
    if (!saved)
        ShowError(saved.ErrorMessage());
    return bool(saved);
}

bool Form1::MaySetProjectAside()
{
    if (!project || !project->IsModified())
        return true;
    const QMessageBox::StandardButton answer =
        QMessageBox::question(this, QStringLiteral("Zandrel"), QStringLiteral("Save changes to the picture?"),
                              QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, QMessageBox::Save);
    if (answer == QMessageBox::Discard)
        return true;
    return answer == QMessageBox::Save && SaveAs();
}

void Form1::ReplaceProject(std::unique_ptr<TProject> replacement)
{
    if (project)
        project->Close();
    history->addStack(replacement->GetHistory());
    history->setActiveStack(replacement->GetHistory());
    project = std::move(replacement);
}

void Form1::ShowError(const QString& message)
{
    QMessageBox::warning(this, QStringLiteral("Zandrel"), message);
}

void Form1::pictureBox1_Paint(Graphics& g, const QRect& area)
{
    if (project)
        project->Paint(g, area);
}

void Form1::LayGlyph(const MouseEventArgs& e)
{
    project->AddToArray(e.X, e.Y);
    // Only the glyphs that changed are painted again, so drawing stays instant on a full canvas.
    pictureBox1->update(project->TakeChangedArea());
}

void Form1::pictureBox1_MouseDown(const MouseEventArgs& e)
{
    if (!project)
        return;
    if (e.Button == MouseButton::Left) {
        mouse.SetLMB(true);
        LayGlyph(e);
    }
    if (e.Button == MouseButton::Right) {
        mouse.SetRMB(true);
        mouse.SetRMBDown(e.X, e.Y);
    }
}

void Form1::pictureBox1_MouseMove(const MouseEventArgs& e)
{
    if (!project)
        return;
    mouse.SetPosition(e.X, e.Y);
    if (mouse.GetLMB()) {
        const float distance = project->GetOffsetFromLastPoint(e.X, e.Y);
        if (distance > project->GetDistance())
            LayGlyph(e);
        return;
    }
    if (mouse.GetRMB()) {
        const QPoint offset = mouse.GetOffset();
        project->Move(offset.x(), offset.y());
        // Canvas and glyphs move together: the picture shifts and only the uncovered strips are painted.
        pictureBox1->ScrollBy(offset.x(), offset.y());
    }
}

void Form1::pictureBox1_MouseUp(const MouseEventArgs& e)
{
    if (!project)
        return;
    if (e.Button == MouseButton::Left) {
        mouse.SetLMB(false);
        project->EndDrag();
    }
    if (e.Button != MouseButton::Right)
        return;
    mouse.SetRMB(false);
    if (mouse.GetLMB())
        return;
    const QPoint pressed = mouse.GetRMBDown();
    const std::int64_t dx = std::int64_t(pressed.x()) - e.X;
    const std::int64_t dy = std::int64_t(pressed.y()) - e.Y;
    const float distance = static_cast<float>(std::sqrt(static_cast<double>(dx * dx + dy * dy)));
    if (distance < kClickDistance)
        contextMenu1->popup(pictureBox1->mapToGlobal(QPoint(e.X, e.Y)));
}

void Form1::RunOnProject(const std::function<void(TProject&)>& command)
{
    if (!project)
        return;
    command(*project);
    pictureBox1->update();
}

void Form1::menuItem3_Click()
{
    RunOnProject([](TProject& current) { current.FinishArray(); });
}

void Form1::menuItem7_Click()
{
    RunOnProject([](TProject& current) { current.CancelArray(); });
}

void Form1::menuItem5_Click()
{
    RunOnProject([this](TProject& current) {
        const Status rendered = current.WriteArrays();
        if (!rendered)
            ShowError(rendered.ErrorMessage());
    });
}

void Form1::menuItem6_Click()
{
    RunOnProject([](TProject& current) { current.RemoveLastArray(); });
}

} // namespace Zandrel
