// SPDX-License-Identifier: GPL-3.0-or-later
// The window's file commands: new, open and save images and projects, export,
// recent files, and the questions they ask before a picture is set aside.
#include "app/Autosave.h"
#include "app/Busily.h"
#include "app/Form1.h"
#include "app/FormNew.h"
#include "app/LongWork.h"
#include "app/Preferences.h"
#include "app/RecoveryDialog.h"
#include "app/ToolWindowDocks.h"
#include "engine/files/TProjectFile.h"
#include "engine/files/TVectorExport.h"
#include "engine/project/TProject.h"
#include "platform/graphics/FontFamilies.h"
#include "platform/io/Bitmap.h"
#include "platform/widgets/BusyCursor.h"
#include "platform/widgets/DrawingArea.h"
#include "platform/widgets/FileDialogs.h"
#include "tools/ToolWindows.h"

#include <QAction>
#include <QCoreApplication>
#include <QFileInfo>
#include <QLocale>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QUndoGroup>

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <vector>

namespace Zandrel {

namespace {

// The filters are the user's texts: made when a dialog asks, so that they follow the language.
QString JpegFilter()
{
    return Form1::tr("JPEG files (*.jpg)");
}

QString AllFilesFilter()
{
    return Form1::tr("All files (*.*)");
}

QString SvgFilter()
{
    return Form1::tr("SVG (*.svg)");
}

QString PdfFilter()
{
    return Form1::tr("PDF (*.pdf)");
}

QString ProjectFilter()
{
    return Form1::tr("Zandrel projects (*.zandrel)");
}

QStringList OpenFilters()
{
    return {JpegFilter(), AllFilesFilter(), Form1::tr("Images (*.jpg *.jpeg *.png *.bmp *.gif *.tif *.tiff *.webp)")};
}

const QString kProjectSuffix = QStringLiteral("zandrel");

// The first names of a list that may be very long, each of them short enough for a message box.
QString SomeOf(const QStringList& first, qsizetype count)
{
    constexpr qsizetype kLongest = 60;
    QStringList shown;
    for (const QString& name : first)
        shown << (name.size() > kLongest ? name.left(kLongest) + QChar(0x2026) : name);
    QString text = shown.join(QStringLiteral(", "));
    if (count > first.size())
        text += Form1::tr(" … and %1 more").arg(QLocale().toString(count - first.size()));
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
std::vector<SaveFilter> SaveFilters()
{
    return {
        {JpegFilter(), ImageFileFormat::Jpeg, QStringLiteral("jpg")},
        {AllFilesFilter(), ImageFileFormat::Jpeg, QString()},
        {Form1::tr("PNG (*.png)"), ImageFileFormat::Png, QStringLiteral("png")},
        {Form1::tr("WebP, lossless (*.webp)"), ImageFileFormat::WebP, QStringLiteral("webp")},
        {Form1::tr("TIFF (*.tif *.tiff)"), ImageFileFormat::Tiff, QStringLiteral("tif")},
    };
}

// The format the name's extension names, whatever the filter: a file's name never
// says one format while it holds another. Other names take the chosen filter's
// format; with "all files", JPEG.
ImageFileFormat FormatFor(const SaveChoice& choice)
{
    if (const std::optional<ImageFileFormat> named = WritableFormatOfFileName(choice.fileName))
        return *named;
    for (const SaveFilter& entry : SaveFilters())
        if (entry.filter == choice.filter)
            return entry.format;
    return ImageFileFormat::Jpeg;
}

} // namespace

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
    if (const std::optional<QString> fileName = AskOpenFileName(this, tr("Open Image"), OpenFilters())) {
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
    if (const std::optional<ImageFileFormat> format = WritableFormatOfFileName(fileName))
        pictureFile = PictureFile{fileName, format};
    // Named as opened, also when Save has to ask for a format it can write.
    ShowPictureFile(fileName);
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
        // Gone, or something that is no file any more: it will not open next time either.
        if (!QFileInfo(fileName).isFile()) {
            Preferences::ForgetRecentFile(fileName);
            ShowRecentFiles();
        }
        ShowFailure(opened);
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
        AskSaveFileName(this, tr("Save Project"), {ProjectFilter(), AllFilesFilter()}, {kProjectSuffix});
    if (!choice)
        return;
    if (const Status saved = SaveProjectFile(choice->fileName); !saved) {
        ShowFailure(saved);
        return;
    }
    pictureFile = PictureFile{choice->fileName, std::nullopt};
    ShowPictureFile(choice->fileName);
    Remember(choice->fileName);
}

void Form1::ExportVector()
{
    if (!project)
        return;
    const std::optional<SaveChoice> choice =
        AskSaveFileName(this, tr("Export Vector"), {SvgFilter(), PdfFilter()},
                        {QStringLiteral("svg"), QStringLiteral("pdf")},
                        tr("Glyphs as text in their fonts"));
    if (!choice)
        return;
    // As for images, the name's extension wins over the filter.
    const QString suffix = QFileInfo(choice->fileName).suffix().toLower();
    const bool pdf = suffix == QLatin1String("pdf") || (suffix != QLatin1String("svg") && choice->filter == PdfFilter());
    const auto format = pdf ? TVectorExport::Format::Pdf : TVectorExport::Format::Svg;
    const auto glyphs = choice->optionChecked ? TVectorExport::Glyphs::Text : TVectorExport::Glyphs::Outlines;
    const TProjectFile::Snapshot picture = TProjectFile::Take(*project);
    const Status saved =
        LongWork(this, tr("Exporting %1…").arg(QFileInfo(choice->fileName).fileName()))
            .Run([&picture, &choice, format, glyphs](const Progress& progress) {
                return TVectorExport::Write(picture, choice->fileName, format, glyphs, progress);
            });
    if (!saved)
        ShowFailure(saved);
}

Status Form1::SaveProjectFile(const QString& fileName)
{
    const TProjectFile::Snapshot snapshot = TProjectFile::Take(*project);
    const Status saved = LongWork(this, tr("Saving %1…").arg(QFileInfo(fileName).fileName()))
                             .Run([&snapshot, &fileName](const Progress& progress) {
                                 return TProjectFile::Write(snapshot, fileName, Links::Followed, progress);
                             });
    if (saved)
        project->MarkSaved();
    return saved;
}

void Form1::OpenProject()
{
    if (!MaySetProjectAside())
        return;
    // A file that is refused leaves the current project as it was.
    if (const std::optional<QString> fileName =
            AskOpenFileName(this, tr("Open Project"), {ProjectFilter(), AllFilesFilter()})) {
        const Status opened = OpenProjectFile(*fileName);
        if (!opened)
            ShowFailure(opened);
    }
    pictureBox1->update();
}

Status Form1::OpenProjectFile(const QString& fileName)
{
    Result<TProjectFile::Kept> read =
        LongWork(this, tr("Opening %1…").arg(QFileInfo(fileName).fileName()))
            .Run([&fileName](const Progress& progress) { return TProjectFile::Read(fileName, Links::Followed, progress); });
    if (!read)
        return read.GetError();
    TProjectFile::Opened opened;
    {
        // Making the project lays its glyphs into tiles, and the first paint draws the
        // glyphs around the view into the layers, which for a large project takes a
        // while: under the wait cursor.
        const BusyCursor busy;
        Result<TProjectFile::Opened> made = TProjectFile::Make(read.TakeValue(), fileName);
        if (!made)
            return made.GetError();
        opened = made.TakeValue();
        ReplaceProject(std::move(opened.project), Settings::Kept);
        pictureFile = PictureFile{fileName, std::nullopt};
        ShowPictureFile(fileName);
        pictureBox1->repaint();
    }
    Remember(fileName);
    if (const TProjectFile::Opened& kept = opened; kept.replacedCount > 0)
        QMessageBox::information(this, tr("Zandrel"),
                                 tr("\"%1\" uses fonts that are not installed here; %2 is drawn in "
                                    "their place: %3.")
                                     .arg(fileName, kept.fallbackFamily,
                                          SomeOf(kept.replacedFamilies, kept.replacedCount)));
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
    const std::optional<bool> renderFirst = AskRenderFirst();
    if (!renderFirst)
        return false;
    QStringList filters;
    QStringList suffixes;
    for (const SaveFilter& entry : SaveFilters()) {
        filters << entry.filter;
        suffixes << entry.suffix;
    }
    const std::optional<SaveChoice> choice = AskSaveFileName(this, tr("Save As"), filters, suffixes);
    return choice && SaveImage(choice->fileName, FormatFor(*choice), *renderFirst);
}

bool Form1::Save()
{
    if (!project)
        return false;
    if (!pictureFile)
        return SaveAs();
    if (!pictureFile->image) {
        const Status saved = SaveProjectFile(pictureFile->fileName);
        if (!saved)
            ShowFailure(saved);
        return bool(saved);
    }
    const std::optional<bool> renderFirst = AskRenderFirst();
    return renderFirst && SaveImage(pictureFile->fileName, *pictureFile->image, *renderFirst);
}

std::optional<bool> Form1::AskRenderFirst()
{
    // Only the canvas is saved: finished texts not rendered into it would be left out without a word.
    const std::size_t finished = project->GetArrayList().size();
    if (finished == 0)
        return false;
    QMessageBox question(QMessageBox::Question, tr("Zandrel"),
                         tr("%1 finished texts are not in the image yet.").arg(finished), QMessageBox::NoButton,
                         this);
    QPushButton* render = question.addButton(tr("Render and Save"), QMessageBox::AcceptRole);
    QPushButton* without = question.addButton(tr("Save Without Them"), QMessageBox::DestructiveRole);
    question.addButton(QMessageBox::Cancel);
    question.setDefaultButton(render);
    question.exec();
    if (question.clickedButton() != render && question.clickedButton() != without)
        return std::nullopt;
    return question.clickedButton() == render;
}

bool Form1::SaveImage(const QString& fileName, ImageFileFormat format, bool renderFirst)
{
    if (renderFirst) {
        const Status rendered = Busily([this] { return project->WriteArrays(); });
        pictureBox1->update();
        if (!rendered) {
            ShowError(rendered.ErrorMessage());
            return false;
        }
    }
    const QImage canvas = project->GetBitmap();
    const Status saved = LongWork(this, tr("Saving %1…").arg(QFileInfo(fileName).fileName()))
                             .Run([&canvas, &fileName, format](const Progress& progress) {
                                 return Zandrel::SaveImage(canvas, fileName, format, progress);
                             });
    if (!saved) {
        ShowFailure(saved);
        return false;
    }
    project->MarkSaved();
    pictureFile = PictureFile{fileName, format};
    ShowPictureFile(fileName);
    return true;
}

bool Form1::MaySetProjectAside()
{
    if (!project || !project->IsModified())
        return true;
    const QMessageBox::StandardButton answer =
        QMessageBox::question(this, tr("Zandrel"), tr("Save changes to the picture?"),
                              QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, QMessageBox::Save);
    if (answer == QMessageBox::Discard)
        return true;
    return answer == QMessageBox::Save && Save();
}

void Form1::ReplaceProject(std::unique_ptr<TProject> replacement, Settings settings)
{
    if (project) {
        Preferences::RememberDrawingValues(project->GetDrawingValues());
        toolWindows->Close();
    }
    if (settings == Settings::Remembered)
        if (std::optional<TDrawingValues> values = Preferences::DrawingValues()) {
            // A family no longer installed leaves the project's own.
            if (!InstalledFamilies().contains(values->family))
                values->family = replacement->GetDrawingValues().family;
            replacement->SetDrawingValues(*values);
        }
    // The old project's windows go before it.
    toolWindows = std::make_unique<ProjectWindows>(*replacement, this);
    history->addStack(replacement->GetHistory());
    history->setActiveStack(replacement->GetHistory());
    autosave->Follow(replacement.get());
    project = std::move(replacement);
    docks->Adopt(*toolWindows);
    pictureFile.reset();
    ShowPictureFile(QString());
    ShowCommandStates();
    ShowView();
}

bool Form1::OfferRecovery()
{
    std::vector<Autosave::LeftOver> leftOvers = Autosave::LeftOvers();
    while (!leftOvers.empty()) {
        RecoveryDialog question(leftOvers, this);
        question.exec();
        if (question.GetAnswer() == RecoveryDialog::Answer::Later)
            return false;
        if (question.GetAnswer() == RecoveryDialog::Answer::DiscardAll) {
            for (Autosave::LeftOver& leftOver : leftOvers)
                Autosave::Discard(leftOver);
            return false;
        }
        // Whatever becomes of the one chosen, it is not offered again now.
        const auto chosen = leftOvers.begin() + std::ptrdiff_t(question.Chosen());
        Autosave::LeftOver leftOver = std::move(*chosen);
        leftOvers.erase(chosen);
        if (!Autosave::Claim(leftOver)) {
            ShowError(tr("Another Zandrel has just recovered %1.").arg(leftOver.fileName));
            continue;
        }
        Result<TProjectFile::Opened> opened =
            Busily([&leftOver] { return TProjectFile::Open(leftOver.fileName, Links::NotFollowed); });
        if (!opened) {
            if (QMessageBox::warning(this, tr("Zandrel"), tr("%1\n\nDelete it?").arg(opened.ErrorMessage()),
                                     QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::Yes)
                Autosave::Discard(leftOver);
            continue;
        }
        ReplaceProject(std::move(opened.Value().project), Settings::Kept);
        autosave->Adopt(project.get(), std::move(leftOver));
        // Not saved anywhere the user chose, and nothing to undo.
        project->MarkModified();
        pictureBox1->update();
        return true;
    }
    return false;
}

void Form1::ShowError(const QString& message)
{
    QMessageBox::warning(this, tr("Zandrel"), message);
}

void Form1::ShowFailure(const Status& failed)
{
    // Stopped by the user, nothing changed: a word in the status bar is enough.
    if (failed.GetError().cancelled)
        ShowRefusal(failed);
    else
        ShowError(failed.ErrorMessage());
}

} // namespace Zandrel
