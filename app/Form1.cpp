#include "app/Form1.h"

#include "app/FormNew.h"
#include "app/Preferences.h"
#include "engine/Geometry.h"
#include "engine/TProject.h"
#include "engine/TProjectFile.h"
#include "engine/TVectorExport.h"
#include "platform/AutoScale.h"
#include "platform/Bitmap.h"
#include "platform/BusyCursor.h"
#include "platform/DrawingArea.h"
#include "platform/FileDialogs.h"
#include "platform/Menus.h"
#include "platform/PlaceWhenFramed.h"
#include "tools/FormSetup.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QStyle>
#include <QUndoGroup>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace Zandrel {

namespace {

const QString kJpegFilter = QStringLiteral("JPEG soubory (*.jpg)");
const QString kAllFilesFilter = QStringLiteral("Vsechny soubory (*.*)");
const QStringList kOpenFilters = {kJpegFilter, kAllFilesFilter,
                                  QStringLiteral("Images (*.jpg *.jpeg *.png *.bmp *.gif *.tif *.tiff *.webp)")};
const QString kSvgFilter = QStringLiteral("SVG (*.svg)");
const QString kPdfFilter = QStringLiteral("PDF (*.pdf)");
const QString kProjectFilter = QStringLiteral("Zandrel projects (*.zandrel)");
const QString kProjectSuffix = QStringLiteral("zandrel");

// A few names of a list that may be very long, each of them short enough for a message box.
QString SomeOf(const QStringList& names)
{
    constexpr qsizetype kShown = 10;
    constexpr qsizetype kLongest = 60;
    QStringList shown;
    for (qsizetype i = 0; i < std::min(kShown, names.size()); ++i)
        shown << (names[i].size() > kLongest ? names[i].left(kLongest) + QChar(0x2026) : names[i]);
    QString text = shown.join(QStringLiteral(", "));
    if (names.size() > kShown)
        text += QStringLiteral(" … and %1 more").arg(QLocale().toString(names.size() - kShown));
    return text;
}

bool IsProjectFile(const QString& fileName)
{
    return fileName.endsWith(QLatin1Char('.') + kProjectSuffix, Qt::CaseInsensitive);
}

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

// Work that may take a while on a big canvas, under the wait cursor.
template <typename Work>
auto Busily(Work&& work)
{
    const BusyCursor busy;
    return work();
}

// A wheel notch, in eighths of a degree.
constexpr int kNotch = 120;

// A scrollbar showing where a view of |page| pixels, |value| pixels past the
// canvas's start, is along a canvas |extent| pixels long; the view may be beyond it.
void ShowAlong(QScrollBar* bar, int value, int extent, int page)
{
    const QSignalBlocker quiet(bar);
    bar->setRange(std::min(0, value), std::max(extent - page, value));
    bar->setPageStep(page);
    bar->setSingleStep(std::max(1, page / 20));
    bar->setValue(value);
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
        const Status opened = OpenFile(*picture);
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
    palette.setColor(QPalette::Window, TProject::kBackground);
    clientArea->setPalette(palette);
    clientArea->setAutoFillBackground(true);
    setCentralWidget(clientArea);

    InitializeFileMenu();
    InitializeEditMenu();
    InitializeContextMenu();
    InitializeDrawingArea();
    InitializeScrollBars();
    InitializeViewMenu();
    InitializeStrokeMenu();
    zoomLabel = new QLabel(this);
    zoomLabel->setObjectName(QStringLiteral("zoomLabel"));
    statusBar()->addPermanentWidget(zoomLabel);
    ShowView();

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
    menuItem1 = mainMenu1->addMenu(QStringLiteral("&File"));
    menuItem1->setObjectName(QStringLiteral("menuItem1"));
    menuItem9 = AddMenuItem(menuItem1, QStringLiteral("&New"));
    menuItem10 = AddMenuItem(menuItem1, QStringLiteral("&Open Image"));
    recentMenu = menuItem1->addMenu(QStringLiteral("Open &Recent"));
    recentMenu->setObjectName(QStringLiteral("recentMenu"));
    ShowRecentFiles();
    menuItem8 = AddMenuItem(menuItem1, QStringLiteral("-"));
    menuItem2 = AddMenuItem(menuItem1, QStringLiteral("Save &As"));
    exportVectorItem = AddMenuItem(menuItem1, QStringLiteral("&Export Vector…"));
    exportVectorItem->setObjectName(QStringLiteral("exportVectorItem"));
    AddMenuItem(menuItem1, QStringLiteral("-"));
    saveProjectItem = AddMenuItem(menuItem1, QStringLiteral("Save &Project…"));
    saveProjectItem->setObjectName(QStringLiteral("saveProjectItem"));
    openProjectItem = AddMenuItem(menuItem1, QStringLiteral("Open Pro&ject…"));
    openProjectItem->setObjectName(QStringLiteral("openProjectItem"));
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

void Form1::InitializeViewMenu()
{
    viewMenu = mainMenu1->addMenu(QStringLiteral("&View"));
    viewMenu->setObjectName(QStringLiteral("viewMenu"));
    zoomInItem = AddMenuItem(viewMenu, QStringLiteral("Zoom &In"));
    zoomOutItem = AddMenuItem(viewMenu, QStringLiteral("Zoom &Out"));
    actualSizeItem = AddMenuItem(viewMenu, QStringLiteral("&Actual Size"));
    fitItem = AddMenuItem(viewMenu, QStringLiteral("&Fit"));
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
        Preferences::RememberDrawingValues(project->GetFormSetup()->GetValues());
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
    Result<std::unique_ptr<TProject>> created =
        Busily([width, height] { return TProject::CreateBlank(width, height); });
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
    const BusyCursor busy;
    Result<QImage> bitmap = LoadBitmap(fileName);
    if (!bitmap)
        return bitmap.GetError();
    ReplaceProject(std::make_unique<TProject>(bitmap.TakeValue()));
    Remember(fileName);
    return {};
}

Status Form1::OpenFile(const QString& fileName)
{
    return IsProjectFile(fileName) ? OpenProjectFile(fileName) : OpenImageFile(fileName);
}

void Form1::OpenRecent(const QString& fileName)
{
    if (!MaySetProjectAside())
        return;
    if (const Status opened = OpenFile(fileName); !opened) {
        if (!QFileInfo::exists(fileName)) {
            Preferences::ForgetRecentFile(fileName);
            ShowRecentFiles();
        }
        ShowError(opened.ErrorMessage());
    }
    pictureBox1->update();
}

void Form1::Remember(const QString& fileName)
{
    Preferences::AddRecentFile(fileName);
    ShowRecentFiles();
}

void Form1::ShowRecentFiles()
{
    recentMenu->clear();
    const QStringList files = Preferences::RecentFiles();
    for (qsizetype i = 0; i < files.size(); ++i) {
        const QString& file = files[i];
        const QString name = QFileInfo(file).fileName().replace(QLatin1Char('&'), QStringLiteral("&&"));
        QAction* item = recentMenu->addAction(QStringLiteral("&%1 %2").arg(i + 1).arg(name));
        item->setStatusTip(file);
        item->setToolTip(file);
        connect(item, &QAction::triggered, this, [this, file] { OpenRecent(file); });
    }
    recentMenu->setEnabled(!files.isEmpty());
}

void Form1::SaveProject()
{
    if (!project)
        return;
    const std::optional<SaveChoice> choice =
        AskSaveFileName(this, QStringLiteral("Save Project"), {kProjectFilter, kAllFilesFilter}, {kProjectSuffix});
    if (!choice)
        return;
    const Status saved = Busily([this, &choice] { return TProjectFile::Save(*project, choice->fileName); });
    if (!saved) {
        ShowError(saved.ErrorMessage());
        return;
    }
    Remember(choice->fileName);
}

void Form1::ExportVector()
{
    if (!project)
        return;
    const std::optional<SaveChoice> choice =
        AskSaveFileName(this, QStringLiteral("Export Vector"), {kSvgFilter, kPdfFilter},
                        {QStringLiteral("svg"), QStringLiteral("pdf")},
                        QStringLiteral("Glyphs as text in their fonts"));
    if (!choice)
        return;
    const auto format = choice->filter == kPdfFilter ? TVectorExport::Format::Pdf : TVectorExport::Format::Svg;
    const auto glyphs = choice->optionChecked ? TVectorExport::Glyphs::Text : TVectorExport::Glyphs::Outlines;
    const Status saved = Busily(
        [this, &choice, format, glyphs] { return TVectorExport::Save(*project, choice->fileName, format, glyphs); });
    if (!saved)
        ShowError(saved.ErrorMessage());
}

void Form1::OpenProject()
{
    if (!MaySetProjectAside())
        return;
    // A file that is refused leaves the current project as it was.
    if (const std::optional<QString> fileName =
            AskOpenFileName(this, QStringLiteral("Open Project"), {kProjectFilter, kAllFilesFilter})) {
        const Status opened = OpenProjectFile(*fileName);
        if (!opened)
            ShowError(opened.ErrorMessage());
    }
    pictureBox1->update();
}

Status Form1::OpenProjectFile(const QString& fileName)
{
    Result<TProjectFile::Opened> opened = Busily([&fileName] { return TProjectFile::Open(fileName); });
    if (!opened)
        return opened.GetError();
    {
        // The first paint draws the glyphs around the view into the layers, which
        // for a large project takes a while: under the wait cursor too.
        const BusyCursor busy;
        ReplaceProject(std::move(opened.Value().project), Settings::Kept);
        pictureBox1->repaint();
    }
    Remember(fileName);
    if (const QStringList& replaced = opened.Value().replacedFamilies; !replaced.isEmpty())
        QMessageBox::information(this, QStringLiteral("Zandrel"),
                                 QStringLiteral("\"%1\" uses fonts that are not installed here; %2 is drawn in "
                                                "their place: %3.")
                                     .arg(fileName, opened.Value().fallbackFamily, SomeOf(replaced)));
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
        const Status rendered = Busily([this] { return project->WriteArrays(); });
        pictureBox1->update();
        if (!rendered) {
            ShowError(rendered.ErrorMessage());
            return false;
        }
    }
    const Status saved = Busily([this, &choice] { return project->Save(choice->fileName, FormatFor(*choice)); });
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

void Form1::ReplaceProject(std::unique_ptr<TProject> replacement, Settings settings)
{
    if (project) {
        Preferences::RememberDrawingValues(project->GetFormSetup()->GetValues());
        project->Close();
    }
    if (settings == Settings::Remembered)
        if (const std::optional<FormSetup::Values> values = Preferences::DrawingValues())
            replacement->GetFormSetup()->SetValues(*values);
    history->addStack(replacement->GetHistory());
    history->setActiveStack(replacement->GetHistory());
    project = std::move(replacement);
    ShowView();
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
        Pan(offset.x(), offset.y());
    }
}

void Form1::Pan(int dx, int dy)
{
    if (!project || (dx == 0 && dy == 0))
        return;
    project->Move(dx, dy);
    // Canvas and glyphs move together: the picture shifts and only the uncovered strips are painted.
    pictureBox1->ScrollBy(dx, dy);
    ShowView();
}

void Form1::Zoom(double zoom, QPoint anchor)
{
    if (!project)
        return;
    const double ratio = pictureBox1->devicePixelRatioF();
    const double layerScale = project->GetView().LayerScale(ratio);
    project->ZoomAbout(zoom, anchor);
    ShowView();
    if (project->GetView().LayerScale(ratio) == layerScale) {
        pictureBox1->update();
        return;
    }
    // Past a halving every glyph is drawn again, which takes a while among many.
    const BusyCursor busy;
    pictureBox1->repaint();
}

void Form1::FitCanvas()
{
    if (!project)
        return;
    project->Fit(pictureBox1->size());
    pictureBox1->update();
    ShowView();
}

void Form1::ShowView()
{
    const bool shown = project != nullptr;
    horizontalScroll->setEnabled(shown);
    verticalScroll->setEnabled(shown);
    zoomLabel->setText(shown ? QStringLiteral("%1%").arg(qRound(project->GetView().GetZoom() * 100)) : QString());
    if (!shown)
        return;
    const QRect canvas = project->GetView().ToDrawingArea(QRect(0, 0, project->GetWidth(), project->GetHeight()));
    ShowAlong(horizontalScroll, -project->GetX(), canvas.width(), pictureBox1->width());
    ShowAlong(verticalScroll, -project->GetY(), canvas.height(), pictureBox1->height());
}

void Form1::pictureBox1_Wheel(const WheelEventArgs& e)
{
    if (!project)
        return;
    if (e.control) {
        // A touchpad reports a notch in many small turns: they add up to steps.
        wheelZoom += e.angleDelta.y();
        double zoom = project->GetView().GetZoom();
        for (; wheelZoom >= kNotch; wheelZoom -= kNotch)
            zoom = TView::StepIn(zoom);
        for (; wheelZoom <= -kNotch; wheelZoom += kNotch)
            zoom = TView::StepOut(zoom);
        if (zoom != project->GetView().GetZoom())
            Zoom(zoom, e.position);
        return;
    }
    // Shift turns the wheel's scrolling sideways.
    auto sideways = [&e](QPoint delta) { return e.shift && delta.x() == 0 ? QPoint(delta.y(), 0) : delta; };
    QPoint delta = sideways(e.pixelDelta);
    if (delta.isNull()) {
        const QPoint angle = sideways(e.angleDelta);
        const int lines = QApplication::wheelScrollLines();
        delta = QPoint(angle.x() * lines * horizontalScroll->singleStep() / kNotch,
                       angle.y() * lines * verticalScroll->singleStep() / kNotch);
    }
    Pan(delta.x(), delta.y());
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
    if (Length(std::int64_t(pressed.x()) - e.X, std::int64_t(pressed.y()) - e.Y) < kClickDistance)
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
