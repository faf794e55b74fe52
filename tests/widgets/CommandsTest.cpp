// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/Form1.h"
#include "app/Preferences.h"
#include "engine/files/TProjectFile.h"
#include "engine/project/TProject.h"
#include "platform/graphics/FontFamilies.h"
#include "platform/SettingsKeys.h"
#include "platform/widgets/DrawingArea.h"
#include "support/EngineFixtures.h"
#include "support/Modal.h"
#include "support/ProjectArchive.h"
#include "support/WindowsOf.h"
#include "tools/FormSetup.h"
#include "tools/FormText.h"
#include "widgets/CommandsFixture.h"

#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QComboBox>
#include <QFileDialog>
#include <QImageReader>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QScrollBar>
#include <QSettings>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>
#include <QWindow>

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <map>

namespace Zandrel {
namespace {

using namespace Testing;

TEST_F(Commands, FinishCancelRemoveAndRender)
{
    Context("Finish Text");
    EXPECT_TRUE(project().GetArrayList().empty());
    Stroke(10, true);
    Context("Finish Text");
    EXPECT_EQ(project().GetArrayList().size(), 1u);

    Stroke(20, true);
    Stroke(30, true);
    Context("Remove Last Finished Text");
    ASSERT_EQ(project().GetArrayList().size(), 2u);
    EXPECT_EQ(project().GetArrayList().back().front().GetX(), 20);
    Context("Remove Last Finished Text");
    EXPECT_EQ(project().GetArrayList().back().front().GetX(), 10);

    Stroke(40, false);
    Context("Render All Finished Texts to Image");
    EXPECT_TRUE(project().GetArrayList().empty());
    EXPECT_EQ(project().GetArray().size(), 1u);
    EXPECT_NE(InkBounds(project().GetBitmap(), qRgb(255, 255, 255)), QRect());
    Context("Remove Last Finished Text");
    Context("Cancel Text");
    EXPECT_TRUE(project().GetArray().empty());
}

// The filter chooses the format and the suffix of a bare name; with "all files" the extension does.
TEST_F(Commands, SaveAsWritesTheFormatTheFilterOrTheExtensionNames)
{
    Stroke(50, true);
    Context("Render All Finished Texts to Image");
    const struct {
        const char* typed;
        int filter;
        const char* written;
        const char* format;
    } cases[] = {
        {"picture", 0, "picture.jpg", "jpeg"}, {"plain", 1, "plain", "jpeg"},
        {"odd.bmp", 1, "odd.bmp", "jpeg"},     {"named.png", 1, "named.png", "png"},
        {"named.tiff", 1, "named.tiff", "tiff"}, {"named.webp", 1, "named.webp", "webp"},
        {"lossless", 2, "lossless.png", "png"}, {"lossless", 3, "lossless.webp", "webp"},
        {"lossless", 4, "lossless.tif", "tiff"},
        // The extension typed wins over the filter chosen.
        {"typed.png", 0, "typed.png", "png"}, {"typed.webp", 0, "typed.webp", "webp"},
        {"typed.tif", 2, "typed.tif", "tiff"}, {"typed.TIFF", 3, "typed.TIFF", "tiff"},
        {"typed.jpg", 2, "typed.jpg", "jpeg"}, {"typed.jpeg", 4, "typed.jpeg", "jpeg"},
        {"odd.txt", 2, "odd.txt", "png"},
    };
    for (const auto& [typed, filter, written, format] : cases) {
        AnswerFileDialog(typed, kFilters[filter]);
        File("Save As");
        EXPECT_EQ(seenFilters, kFilters);
        EXPECT_EQ(seenSelectedFilter, kFilters.front());
        EXPECT_EQ(seenDirectory, QDir(folder.path()).absolutePath());
        QImageReader reader(folder.filePath(written));
        reader.setDecideFormatFromContent(true);
        EXPECT_EQ(reader.format(), QByteArray(format)) << typed << " with " << qPrintable(kFilters[filter]);
        EXPECT_EQ(reader.size(), QSize(300, 200)) << written;
    }
    EXPECT_EQ(QDir::currentPath(), QDir(folder.path()).absolutePath());
}

// Choosing a filter with the keyboard or the mouse gives the keys back to the name,
// which is what is typed next.
TEST_F(Commands, KeysTypedAfterChoosingAFilterNameTheFile)
{
    Stroke(50, true);
    Context("Render All Finished Texts to Image");
    WhenModalAppears([](QWidget* window) { return qobject_cast<QFileDialog*>(window) != nullptr; },
                     [](QWidget* window) {
                         ASSERT_TRUE(QTest::qWaitForWindowActive(window));
                         auto* filters = window->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
                         ASSERT_NE(filters, nullptr);
                         filters->setFocus(Qt::MouseFocusReason);
                         QTest::keyClick(filters, Qt::Key_Down);
                         ASSERT_EQ(filters->currentIndex(), 1);
                         emit filters->activated(1);
                         if (!QTest::qWaitFor([filters] { return QApplication::focusWidget() != filters; })) {
                             ADD_FAILURE() << "the keys stay with the filters";
                             qobject_cast<QDialog*>(window)->reject();
                             return;
                         }
                         QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("typed.png"));
                         QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
                     });
    File("Save As");
    QImageReader reader(folder.filePath("typed.png"));
    reader.setDecideFormatFromContent(true);
    EXPECT_EQ(reader.format(), QByteArray("png"));
}

TEST_F(Commands, FailedSaveNamesTheFileAndKeepsTheProject)
{
    QFile blocker(folder.filePath("a-file"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    Stroke(50, true);
    const QString target = folder.filePath("a-file/out.jpg");
    QString message;
    AnswerMessageBox("Save Without Them");
    AnswerFileDialog(target);
    WhenMessageBoxAppears([&message](const QString& text) { message = text; });
    File("Save As");
    EXPECT_TRUE(message.contains(target)) << qPrintable(message);
    EXPECT_EQ(project().GetArrayList().size(), 1u);
}

TEST_F(Commands, OpenImageReplacesTheProjectWithFreshToolWindows)
{
    form->show();
    QImage(640, 480, QImage::Format_RGB32).save(folder.filePath("photo.jpg"), "jpeg");
    project().Move(30, 40);
    QPointer<FormSetup> oldSetup = SettingsWindowOf(project());
    AnswerFileDialog("photo.jpg");
    File("Open Image");
    EXPECT_EQ(seenFilters, QStringList({"JPEG files (*.jpg)", "All files (*.*)",
                                        "Images (*.jpg *.jpeg *.png *.bmp *.gif *.tif *.tiff *.webp)"}));
    EXPECT_EQ(project().GetBitmap().size(), QSize(640, 480));
    EXPECT_EQ(project().GetX(), 0);
    EXPECT_EQ(project().GetY(), 0);
    EXPECT_TRUE(SettingsWindowOf(project())->isVisible());
    EXPECT_TRUE(oldSetup.isNull() || !oldSetup->isVisible());
}

TEST_F(Commands, OpeningWhatIsNotAnImageLeavesEverythingAlone)
{
    QFile text(folder.filePath("notes.jpg"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("not a picture");
    text.close();
    form->show();
    Stroke(50, true);
    Stroke(60, false);
    SetText(project(), QStringLiteral("left"));
    project().Move(30, 40);
    TProject* before = &project();

    AnswerMessageBox("Discard");
    AnswerFileDialog("notes.jpg");
    File("Open Image");
    EXPECT_EQ(form->GetProject(), before);
    EXPECT_EQ(project().GetArrayList().size(), 1u);
    EXPECT_EQ(project().GetArray().size(), 1u);
    EXPECT_EQ(project().GetX(), 30);
    EXPECT_EQ(Text(project()), QStringLiteral("left"));
    EXPECT_TRUE(SettingsWindowOf(project())->isVisible());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

// New and Open Image on a modified project ask first; an unmodified one goes without a question.
TEST_F(Commands, ModifiedWorkIsNeverThrownAwaySilently)
{
    TProject* before = &project();
    AcceptNewDialog(300, 200);
    File("New");
    ASSERT_NE(&project(), before) << "unmodified: replaced without a question";

    Stroke(50, false);
    before = &project();
    QString question;
    AnswerMessageBox("Cancel", &question);
    File("New");
    EXPECT_EQ(question, QStringLiteral("Save changes to the picture?"));
    EXPECT_EQ(&project(), before);
    EXPECT_EQ(project().GetArray().size(), 1u);

    QFile blocker(folder.filePath("a-file"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    QString failure;
    AnswerMessageBox("Save");
    AnswerFileDialog(folder.filePath("a-file/out.jpg"));
    WhenMessageBoxAppears([&failure](const QString& text) { failure = text; });
    File("Open Image");
    EXPECT_TRUE(failure.contains("a-file/out.jpg")) << qPrintable(failure);
    EXPECT_EQ(&project(), before) << "a failed save does not go on";

    AnswerMessageBox("Save");
    AnswerFileDialog("kept");
    AcceptNewDialog(300, 200);
    File("New");
    EXPECT_EQ(QImageReader(folder.filePath("kept.jpg")).size(), QSize(300, 200));
    EXPECT_NE(&project(), before);
    EXPECT_FALSE(project().IsModified());

    Stroke(60, true);
    before = &project();
    AnswerMessageBox("Discard");
    AnswerFileDialog("kept.jpg");
    File("Open Image");
    EXPECT_NE(&project(), before);
    EXPECT_TRUE(project().GetArrayList().empty());

    Stroke(70, false);
    AnswerMessageBox("Cancel");
    EXPECT_FALSE(form->close());
    EXPECT_EQ(project().GetArray().size(), 1u);
}

// The "Edit" menu's items name the step they would take back or make again, and answer to the standard keys.
TEST_F(Commands, UndoAndRedoFromTheEditMenuAndTheKeys)
{
    form->show();
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    auto* undo = form->findChild<QAction*>(QStringLiteral("undoItem"));
    auto* redo = form->findChild<QAction*>(QStringLiteral("redoItem"));
    ASSERT_TRUE(undo && redo);
    EXPECT_FALSE(undo->isEnabled());
    EXPECT_FALSE(redo->isEnabled());

    Stroke(50, true);
    Context("Render All Finished Texts to Image");
    const QImage rendered = project().GetBitmap();
    EXPECT_TRUE(undo->isEnabled());
    EXPECT_EQ(undo->text(), QStringLiteral("&Undo Render"));
    QTest::keyClick(form.get(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(project().GetArrayList().size(), 1u);
    EXPECT_EQ(InkBounds(project().GetBitmap(), qRgb(255, 255, 255)), QRect());
    EXPECT_EQ(undo->text(), QStringLiteral("&Undo Finish Text"));
    EXPECT_EQ(redo->text(), QStringLiteral("&Redo Render"));
    for (const QKeyCombination redoKey : {Qt::CTRL | Qt::SHIFT | Qt::Key_Z, Qt::CTRL | Qt::Key_Y}) {
        QTest::keyClick(form.get(), redoKey.key(), redoKey.keyboardModifiers());
        EXPECT_EQ(project().GetBitmap(), rendered);
        EXPECT_TRUE(project().GetArrayList().empty());
        EXPECT_FALSE(redo->isEnabled());
        undo->trigger();
    }

    // A new project starts with an empty history.
    AnswerMessageBox("Discard");
    AcceptNewDialog(300, 200);
    File("New");
    EXPECT_FALSE(undo->isEnabled());
    EXPECT_FALSE(redo->isEnabled());
    EXPECT_EQ(undo->text(), QStringLiteral("&Undo"));
}

// The standard keys open what the "File" menu opens; Quit asks as closing does.
TEST_F(Commands, StandardKeysReachTheFileCommands)
{
    form->show();
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    const struct {
        QKeyCombination key;
        const char* window;
    } cases[] = {
        {Qt::CTRL | Qt::Key_N, "Create Project"},
        {Qt::CTRL | Qt::Key_O, "Open Image"},
        // A new picture has no file yet: Save asks for one.
        {Qt::CTRL | Qt::Key_S, "Save As"},
        {Qt::CTRL | Qt::SHIFT | Qt::Key_S, "Save As"},
    };
    for (const auto& [key, window] : cases) {
        QString opened;
        WhenModalAppears([&opened](QWidget* modal) {
            opened = modal->windowTitle();
            qobject_cast<QDialog*>(modal)->reject();
        });
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
        QTest::keyClick(form.get(), key.key(), key.keyboardModifiers());
        EXPECT_EQ(opened, QString::fromLatin1(window));
    }

    Stroke(40, false);
    QString question;
    AnswerMessageBox("Cancel", &question);
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    QTest::keyClick(form.get(), Qt::Key_Q, Qt::ControlModifier);
    EXPECT_EQ(question, QStringLiteral("Save changes to the picture?"));
    EXPECT_TRUE(form->isVisible());
}

// The zoom keys step through the usual percentages about the middle of the drawing
// area, Fit shows the whole canvas; the status bar shows the zoom.
TEST_F(Commands, ZoomKeysAndTheStatusBar)
{
    form->show();
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    auto* label = form->findChild<QLabel*>(QStringLiteral("zoomLabel"));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), QStringLiteral("100%"));
    const QPoint centre = form->GetDrawingArea()->rect().center();
    const QPoint underCentre = project().GetView().ToCanvas(centre);
    const struct {
        QKeyCombination key;
        const char* shown;
    } cases[] = {
        {Qt::CTRL | Qt::Key_Plus, "150%"},  {Qt::CTRL | Qt::Key_Equal, "200%"}, {Qt::CTRL | Qt::Key_Minus, "150%"},
        {Qt::CTRL | Qt::Key_Minus, "100%"}, {Qt::CTRL | Qt::Key_Minus, "67%"},  {Qt::CTRL | Qt::Key_0, "100%"},
    };
    for (const auto& [key, shown] : cases) {
        QTest::keyClick(form->GetDrawingArea(), key.key(), key.keyboardModifiers());
        EXPECT_EQ(label->text(), QString::fromLatin1(shown));
        EXPECT_LE((project().GetView().ToCanvas(centre) - underCentre).manhattanLength(), 2) << shown;
    }
    QTest::keyClick(form->GetDrawingArea(), Qt::Key_9, Qt::ControlModifier);
    const QRect canvas = project().GetView().ToDrawingArea(QRect(0, 0, 300, 200));
    const QRect area = form->GetDrawingArea()->rect();
    EXPECT_TRUE(area.contains(canvas));
    EXPECT_TRUE(canvas.width() >= area.width() - 1 || canvas.height() >= area.height() - 1);
    EXPECT_LE(std::abs(canvas.center().x() - area.center().x()), 1);
    EXPECT_EQ(label->text(), QStringLiteral("%1%").arg(qRound(project().GetView().GetZoom() * 100)));
}

// Ctrl+wheel zooms about the pointer; the wheel scrolls up and down, Shift+wheel
// sideways; the scrollbars follow and move the same view as right-dragging.
TEST_F(Commands, WheelAndScrollbarsMoveTheView)
{
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    DrawingArea* area = form->GetDrawingArea();
    auto wheel = [area](QPoint at, int notches, Qt::KeyboardModifiers modifiers) {
        QWheelEvent event(at, area->mapToGlobal(at), QPoint(), QPoint(0, notches * 120), Qt::NoButton, modifiers,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(area, &event);
    };
    const QPoint pointer(70, 50);
    const QPoint under = project().GetView().ToCanvas(pointer);
    wheel(pointer, 2, Qt::ControlModifier);
    EXPECT_EQ(project().GetView().GetZoom(), 2.0);
    EXPECT_EQ(project().GetView().ToCanvas(pointer), under);
    wheel(pointer, -1, Qt::ControlModifier);
    EXPECT_EQ(project().GetView().GetZoom(), 1.5);

    auto* horizontal = form->findChild<QScrollBar*>(QStringLiteral("horizontalScroll"));
    auto* vertical = form->findChild<QScrollBar*>(QStringLiteral("verticalScroll"));
    const QPoint before(project().GetX(), project().GetY());
    EXPECT_EQ(QPoint(horizontal->value(), vertical->value()), -before);
    wheel(pointer, -1, Qt::NoModifier);
    const int step = QApplication::wheelScrollLines() * vertical->singleStep();
    EXPECT_EQ(QPoint(project().GetX(), project().GetY()), before - QPoint(0, step));
    EXPECT_EQ(vertical->value(), step - before.y());
    wheel(pointer, -1, Qt::ShiftModifier);
    EXPECT_EQ(project().GetX(), before.x() - QApplication::wheelScrollLines() * horizontal->singleStep());
    EXPECT_EQ(horizontal->value(), -project().GetX());

    horizontal->setValue(horizontal->value() + 30);
    vertical->setValue(vertical->value() - 20);
    EXPECT_EQ(horizontal->value(), -project().GetX());
    EXPECT_EQ(vertical->value(), -project().GetY());
    // Panning past the canvas widens the range rather than stopping the view.
    project().Move(0, 0);
    const int far = horizontal->minimum() - 500;
    horizontal->setValue(far);
    EXPECT_EQ(horizontal->minimum(), horizontal->value());
}

// Enter finishes and Escape cancels the pending text while the drawing area has the focus.
TEST_F(Commands, EnterFinishesAndEscapeCancelsInTheDrawingArea)
{
    form->show();
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    ASSERT_EQ(QApplication::focusWidget(), form->GetDrawingArea());
    Click(10);
    QTest::keyClick(form->GetDrawingArea(), Qt::Key_Return);
    EXPECT_EQ(project().GetArrayList().size(), 1u);
    EXPECT_TRUE(project().GetArray().empty());
    Click(20);
    QTest::keyClick(form->GetDrawingArea(), Qt::Key_Escape);
    EXPECT_TRUE(project().GetArray().empty());
    EXPECT_EQ(project().GetArrayList().size(), 1u);
}

// Save As writes the canvas only: finished texts not rendered yet are asked about, the pending stroke is not.
TEST_F(Commands, SaveAsAsksAboutFinishedTextsNotRenderedYet)
{
    struct Answer {
        const char* button;
        bool saved;
        bool rendered;
    };
    for (const Answer& answer : {Answer{"Cancel", false, false}, Answer{"Save Without Them", true, false},
                                 Answer{"Render and Save", true, true}}) {
        const QString name = QString::fromLatin1(answer.button).replace(' ', '-');
        Stroke(50, true);
        Stroke(150, true);
        Stroke(250, false);
        QString question;
        AnswerMessageBox(answer.button, &question);
        if (answer.saved)
            AnswerFileDialog(name);
        File("Save As");
        EXPECT_EQ(question, QStringLiteral("2 finished texts are not in the image yet.")) << answer.button;
        EXPECT_EQ(QFile::exists(folder.filePath(name + ".jpg")), answer.saved) << answer.button;
        EXPECT_EQ(project().GetArrayList().empty(), answer.rendered) << answer.button;
        EXPECT_EQ(InkBounds(project().GetBitmap(), qRgb(255, 255, 255)).isNull(), !answer.rendered) << answer.button;
        EXPECT_EQ(project().GetArray().size(), 1u) << "the pending stroke stays pending";
        project().CancelArray();
        while (!project().GetArrayList().empty())
            project().RemoveLastArray();
    }
}

// Save writes to the file the picture was opened from or last saved to, in its
// format, and asks for a name only when there is none; after it the picture is unmodified.
TEST_F(Commands, SaveWritesToThePicturesOwnFile)
{
    bool askedForName = false;
    const auto noFileDialog = [&askedForName] {
        askedForName = false;
        WhenModalAppears([](QWidget* window) { return qobject_cast<QFileDialog*>(window) != nullptr; },
                         [&askedForName](QWidget* window) {
                             askedForName = true;
                             qobject_cast<QDialog*>(window)->reject();
                         });
    };
    const auto modified = [this] {
        Stroke(50 + int(project().GetArrayList().size()) * 20, true);
        ASSERT_TRUE(project().IsModified());
    };

    // A new picture has no file: Save asks for one, as Save As does.
    modified();
    AnswerMessageBox("Save Without Them");
    AnswerFileDialog("picture", kFilters[2]);
    File("Save");
    const QString png = folder.filePath("picture.png");
    ASSERT_TRUE(QFile::exists(png));
    EXPECT_FALSE(project().IsModified());

    // Then it writes there without a word but the question about finished texts.
    modified();
    noFileDialog();
    QString question;
    AnswerMessageBox("Render and Save", &question);
    File("Save");
    GiveUpWaiting();
    EXPECT_FALSE(askedForName);
    EXPECT_EQ(question, QStringLiteral("2 finished texts are not in the image yet."));
    EXPECT_EQ(QImage(png), project().GetBitmap().convertToFormat(QImage(png).format()));
    EXPECT_FALSE(project().IsModified());

    // A project saved once is saved again as a project, strokes and all.
    AnswerFileDialog("strokes", kProjects);
    File("Save Project…");
    modified();
    noFileDialog();
    File("Save");
    GiveUpWaiting();
    EXPECT_FALSE(askedForName);
    EXPECT_FALSE(project().IsModified());
    Result<TProjectFile::Opened> reopened = TProjectFile::Open(folder.filePath("strokes.zandrel"));
    ASSERT_TRUE(reopened) << reopened.ErrorMessage().toStdString();
    EXPECT_EQ(reopened.Value().project->GetArrayList().size(), 1u);

    // An image in a format that is not written asks for a name.
    QImage(40, 30, QImage::Format_RGB32).save(folder.filePath("old.bmp"), "bmp");
    AnswerFileDialog("old.bmp", kFilters[1]);
    File("Open Image");
    ASSERT_EQ(project().GetBitmap().size(), QSize(40, 30));
    modified();
    noFileDialog();
    AnswerMessageBox("Save Without Them");
    File("Save");
    EXPECT_TRUE(askedForName);
}

TEST_F(Commands, OpeningARefusedImageSaysWhyAndLeavesEverythingAlone)
{
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    QImage(300, 200, QImage::Format_RGB32).save(&buffer, "jpeg");
    QFile cut(folder.filePath("cut.jpg"));
    ASSERT_TRUE(cut.open(QIODevice::WriteOnly));
    cut.write(jpeg.left(jpeg.size() / 2));
    cut.close();
    Stroke(50, true);
    TProject* before = &project();

    QString message;
    AnswerMessageBox("Discard");
    AnswerFileDialog("cut.jpg");
    WhenMessageBoxAppears([&message](const QString& text) { message = text; });
    File("Open Image");
    EXPECT_TRUE(message.contains(QFileInfo(cut).absoluteFilePath())) << qPrintable(message);
    EXPECT_TRUE(message.contains("cut short")) << qPrintable(message);
    EXPECT_EQ(form->GetProject(), before);
    EXPECT_EQ(project().GetArrayList().size(), 1u);
}

} // namespace
} // namespace Zandrel

namespace Zandrel {
namespace {

using namespace Testing;


QStringList RecentCaptions(Form1& form)
{
    QStringList captions;
    for (const QAction* item : form.findChild<QMenu*>(QStringLiteral("recentMenu"))->actions())
        captions << item->text();
    return captions;
}

// A project saved from the File menu opens again as it was, goes into the recent
// files, and a file that is no project is refused without touching the current one.
TEST_F(Commands, ProjectsSaveAndOpenThroughTheFileMenu)
{
    Stroke(50, true);
    Stroke(80, false);
    AnswerFileDialog("work", kProjects);
    File("Save Project…");
    EXPECT_EQ(seenFilters, QStringList({kProjects, kFilters[1]}));
    ASSERT_TRUE(QFile::exists(folder.filePath("work.zandrel")));
    EXPECT_FALSE(project().IsModified());
    Stroke(120, true);

    AnswerMessageBox("Discard");
    AnswerFileDialog("work.zandrel", kProjects);
    File("Open Project…");
    EXPECT_EQ(project().GetArrayList().size(), 1u);
    EXPECT_EQ(project().GetArray().size(), 1u);
    EXPECT_FALSE(project().GetHistory()->canUndo());
    EXPECT_EQ(RecentCaptions(*form).value(0), QStringLiteral("&1 work.zandrel"));

    QFile bad(folder.filePath("bad.zandrel"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("not a project");
    bad.close();
    TProject* before = &project();
    QString message;
    AnswerFileDialog("bad.zandrel", kProjects);
    WhenMessageBoxAppears([&message](const QString& text) { message = text; });
    File("Open Project…");
    EXPECT_TRUE(message.contains(folder.filePath("bad.zandrel"))) << qPrintable(message);
    EXPECT_EQ(form->GetProject(), before);
    EXPECT_EQ(project().GetArrayList().size(), 1u);
    EXPECT_EQ(RecentCaptions(*form).size(), 1);
}

// Fonts that are not installed are named, at most ten of them, however many the file lists.
TEST_F(Commands, MissingFamiliesAreNamedInAShortMessage)
{
    Stroke(50, true);
    AnswerFileDialog("fonts", kProjects);
    File("Save Project…");
    const QString file = folder.filePath("fonts.zandrel");
    ProjectEntries entries = ReadEntries(file);
    QJsonObject json = QJsonDocument::fromJson(entries.json).object();
    QJsonArray fonts;
    for (int i = 1; i <= 25; ++i)
        fonts.append(QJsonArray{QStringLiteral("Missing %1 ").arg(i) + QString(200, QLatin1Char('x')), 14});
    json[QStringLiteral("fonts")] = fonts;
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(ProjectArchive(QJsonDocument(json).toJson(), entries.canvas));
    out.close();

    QString message;
    AnswerFileDialog("fonts.zandrel", kProjects);
    WhenMessageBoxAppears([&message](const QString& text) { message = text; });
    File("Open Project…");
    EXPECT_TRUE(message.contains(QStringLiteral("Missing 10 "))) << qPrintable(message);
    EXPECT_FALSE(message.contains(QStringLiteral("Missing 11 "))) << qPrintable(message);
    EXPECT_TRUE(message.contains(QStringLiteral("and 15 more"))) << qPrintable(message);
    EXPECT_LT(message.size(), 1200);
    EXPECT_EQ(project().GetArrayList().size(), 1u);
}

// The filter chooses SVG or PDF, unless the name's extension names one; the
// dialog's option writes glyphs as text.
TEST_F(Commands, ExportVectorWritesTheFormatTheFilterNames)
{
    Stroke(50, true);
    const struct {
        const char* typed;
        const char* filter;
        bool asText;
        const char* written;
        const char* contains;
    } cases[] = {
        {"outlines", "SVG (*.svg)", false, "outlines.svg", "<path"},
        {"text", "SVG (*.svg)", true, "text.svg", "<text"},
        {"outlines", "PDF (*.pdf)", false, "outlines.pdf", "%PDF"},
        {"typed.pdf", "SVG (*.svg)", false, "typed.pdf", "%PDF"},
        {"typed.SVG", "PDF (*.pdf)", false, "typed.SVG", "<path"},
    };
    for (const auto& c : cases) {
        AnswerFileDialog(c.typed, c.filter, c.asText);
        File("Export Vector…");
        QFile written(folder.filePath(c.written));
        ASSERT_TRUE(written.open(QIODevice::ReadOnly)) << c.written;
        EXPECT_TRUE(written.readAll().contains(c.contains)) << c.written;
    }
    EXPECT_EQ(seenFilters, QStringList({"SVG (*.svg)", "PDF (*.pdf)"}));
}

// The File menu keeps the last eight images and projects opened, newest first, and opens them.
TEST_F(Commands, RecentFilesKeepTheLastEight)
{
    EXPECT_FALSE(form->findChild<QMenu*>(QStringLiteral("recentMenu"))->isEnabled());
    for (int i = 0; i < 10; ++i) {
        const QString name = QStringLiteral("image%1.png").arg(i);
        QImage image(20 + i, 10, QImage::Format_RGB32);
        image.fill(Qt::white);
        ASSERT_TRUE(image.save(folder.filePath(name)));
        AnswerFileDialog(name, kFilters[1]);
        File("Open Image");
    }
    QStringList expected;
    for (int i = 9; i >= 2; --i)
        expected << QStringLiteral("&%1 image%2.png").arg(10 - i).arg(i);
    EXPECT_EQ(RecentCaptions(*form), expected);
    form->findChild<QMenu*>(QStringLiteral("recentMenu"))->actions()[2]->trigger();
    EXPECT_EQ(project().GetBitmap().size(), QSize(27, 10));
    EXPECT_EQ(RecentCaptions(*form).front(), QStringLiteral("&1 image7.png"));
}

// A fresh account starts with the settings window's start values; what was last
// used, the last folder and the tool windows' places are there at the next start.
TEST_F(Commands, SettingsAreRememberedBetweenStarts)
{
    EXPECT_TRUE(SettingsWindowOf(project())->GetValues() == MakeProject(10, 10)->GetDrawingValues());
    const FormSetup::Values used{InstalledFamilies().last(), 40, QColor(10, 120, 200), 9, EnumColorModeRandom,
                                 EnumLineModeBegin,
                                 TStrokeStyle{EnumSpacingModeLetters, -7, 35, true,
                                              TDynamics{{EnumPenSourceTilt, 5, 300, -40}, {EnumPenSourceSpeed, 90, 10, 60},
                                                        12, 34, 56, 78, 90}}};
    project().SetDrawingValues(used);
    // The tool windows are shown with the main window, and only a window shown is moved by the user.
    form->show();
    // The first move of a tool window is taken for the window manager's framing,
    // which places it again: the user's move is the second.
    SettingsWindowOf(project())->move(0, 0);
    SettingsWindowOf(project())->move(50, 60);
    ASSERT_TRUE(QDir(folder.path()).mkdir("sub"));
    AnswerFileDialog(folder.filePath("sub/kept"), kProjects);
    File("Save Project…");
    // What a project used is kept when it is set aside; the next main window starts with it.
    AcceptNewDialog(300, 200);
    File("New");
    EXPECT_TRUE(SettingsWindowOf(project())->GetValues() == used);
    form.reset();

    AcceptNewDialog(300, 200);
    form = std::make_unique<Form1>();
    EXPECT_TRUE(SettingsWindowOf(project())->GetValues() == used);
    EXPECT_EQ(SettingsWindowOf(project())->pos(), QPoint(50, 60));
    AnswerFileDialog("again", kProjects);
    File("Save Project…");
    EXPECT_EQ(seenDirectory, folder.filePath("sub"));
}

// "Text" and "Properties" belong to the main window: transient for it as windows
// of their own, or, with "Tool Windows Docked", inside it, taking room from the
// drawing area; the choice holds for new projects and the next start.
TEST_F(Commands, ToolWindowsDockIntoTheMainWindowAndBack)
{
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    const auto toolWindows = [this] {
        return std::array<QWidget*, 2>{SettingsWindowOf(project()), TextWindowOf(project())};
    };
    const auto expectOwnWindows = [&](const char* when) {
        for (QWidget* window : toolWindows()) {
            EXPECT_TRUE(window->isWindow()) << when;
            EXPECT_TRUE(window->isVisible()) << when;
            ASSERT_NE(window->windowHandle(), nullptr) << when;
            EXPECT_EQ(window->windowHandle()->transientParent(), form->windowHandle()) << when;
        }
    };
    const auto expectDocked = [&](const char* when) {
        for (QWidget* window : toolWindows()) {
            EXPECT_EQ(window->window(), form.get()) << when;
            EXPECT_TRUE(window->isVisible()) << when;
        }
    };
    auto* docked = form->findChild<QAction*>(QStringLiteral("toolWindowsDockedItem"));
    ASSERT_NE(docked, nullptr);
    EXPECT_FALSE(docked->isChecked());
    expectOwnWindows("at the start");

    docked->trigger();
    expectDocked("docked");
    QTest::qWait(0);
    const auto inForm = [this](QWidget* widget) { return QRect(widget->mapTo(form.get(), QPoint(0, 0)), widget->size()); };
    for (QWidget* window : toolWindows()) {
        EXPECT_FALSE(inForm(window).intersects(inForm(form->GetDrawingArea()))) << "the drawing area makes room";
        EXPECT_TRUE(form->rect().contains(inForm(window)));
    }
    AcceptNewDialog(300, 200);
    File("New");
    expectDocked("a new project");

    form.reset();
    AcceptNewDialog(300, 200);
    form = std::make_unique<Form1>();
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    docked = form->findChild<QAction*>(QStringLiteral("toolWindowsDockedItem"));
    EXPECT_TRUE(docked->isChecked());
    expectDocked("the next start");

    docked->trigger();
    expectOwnWindows("undocked");
    EXPECT_FALSE(QSettings().value(SettingsKeys::kToolWindowsDocked).toBool());
}

// "Help" → "Keyboard Shortcuts" lists every command that has keys, with all its
// keys, as the actions themselves carry them; "About Zandrel" names the version.
TEST_F(Commands, HelpListsEveryShortcutAndTheVersion)
{
    std::map<QString, QString> expected;
    const std::function<void(const QList<QAction*>&)> collect = [&](const QList<QAction*>& actions) {
        for (const QAction* action : actions) {
            if (action->menu()) {
                collect(action->menu()->actions());
                continue;
            }
            QStringList keys;
            for (const QKeySequence& key : action->shortcuts())
                keys << key.toString(QKeySequence::NativeText);
            if (!keys.isEmpty())
                expected[QString(action->text()).remove(QLatin1Char('&'))] = keys.join(QStringLiteral(" or "));
        }
    };
    collect(form->menuBar()->actions());
    std::map<QString, QString> listed;
    int rows = 0;
    WhenModalAppears([&](QWidget* dialog) {
        auto* table = dialog->findChild<QTableWidget*>(QStringLiteral("shortcutsTable"));
        ASSERT_NE(table, nullptr);
        rows = table->rowCount();
        for (int row = 0; row < rows; ++row)
            listed[table->item(row, 0)->text()] = table->item(row, 1)->text();
        qobject_cast<QDialog*>(dialog)->reject();
    });
    form->findChild<QAction*>(QStringLiteral("shortcutsItem"))->trigger();
    EXPECT_EQ(listed, expected);
    EXPECT_EQ(rows, int(expected.size())) << "each command once";
    EXPECT_EQ(listed[QStringLiteral("Finish Text")], QStringLiteral("Return or Enter"));
    EXPECT_TRUE(listed[QStringLiteral("Undo")].startsWith(QKeySequence(QKeySequence::Undo).toString(QKeySequence::NativeText)));
    EXPECT_GE(rows, 15);

    QString about;
    WhenMessageBoxAppears([&about](const QString& text) { about = text; });
    form->findChild<QAction*>(QStringLiteral("aboutItem"))->trigger();
    EXPECT_TRUE(about.contains(QStringLiteral(ZANDREL_VERSION))) << qPrintable(about);
    EXPECT_TRUE(about.contains(QStringLiteral("GNU General Public License, version 3 or"))) << qPrintable(about);
}

} // namespace
} // namespace Zandrel

