// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/Form1.h"
#include "engine/files/TProjectFile.h"
#include "engine/project/TProject.h"
#include "support/EngineFixtures.h"
#include "support/Modal.h"
#include "support/WindowsOf.h"
#include "tools/FormSetup.h"
#include "widgets/CommandsFixture.h"

#include <QApplication>
#include <QBuffer>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QImageReader>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

namespace Zandrel {
namespace {

using namespace Testing;

// The filter chooses the format and the suffix of a bare name; with "all files" the extension does.
TEST_F(Commands, SaveAsWritesTheFormatTheFilterOrTheExtensionNames)
{
    Stroke(50, true);
    // Rendering empties the list of finished texts, so Save As goes straight to its file dialog
    // without a question about them.
    Context("Render All Finished Texts to Image");
    // filter is an index into kFilters, and written is the name expected on disk. For example,
    // "lossless" with filter 2 becomes lossless.png, while "odd.txt" with the same filter keeps
    // its name and holds PNG data, as its extension names no format.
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
        // The answer is set up before the command, because the command runs the modal dialog and
        // comes back once that is closed.
        AnswerFileDialog(typed, kFilters[filter]);
        File("Save As");
        EXPECT_EQ(seenFilters, kFilters);
        // Noted before the answer picks its own filter: the dialog starts on the JPEG filter
        // again, even after a round that chose another one.
        EXPECT_EQ(seenSelectedFilter, kFilters.front());
        EXPECT_EQ(seenDirectory, QDir(folder.path()).absolutePath());
        QImageReader reader(folder.filePath(written));
        // Without this the reader would go by the suffix first, and odd.bmp, which holds JPEG
        // data, could not be checked.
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
                         // The focus checks below need an active window, as
                         // QApplication::focusWidget() has nothing to report while the application
                         // has none.
                         ASSERT_TRUE(QTest::qWaitForWindowActive(window));
                         auto* filters = window->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
                         ASSERT_NE(filters, nullptr);
                         filters->setFocus(Qt::MouseFocusReason);
                         QTest::keyClick(filters, Qt::Key_Down);
                         ASSERT_EQ(filters->currentIndex(), 1);
                         // Tells the dialog that row 1, "All files (*.*)", was chosen, whatever
                         // the key press itself has sent.
                         emit filters->activated(1);
                         // The focus may move later than the signal, so it is waited for. If it
                         // stays, the dialog is rejected, since File("Save As") would otherwise
                         // not return.
                         if (!QTest::qWaitFor([filters] { return QApplication::focusWidget() != filters; })) {
                             ADD_FAILURE() << "the keys stay with the filters";
                             qobject_cast<QDialog*>(window)->reject();
                             return;
                         }
                         // Typed into whatever has the focus rather than into the name field
                         // looked up by name; that the file appears shows where the keys went.
                         // With "All files" chosen, the .png extension makes it a PNG.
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
    // A plain file takes the place of a folder, so a-file/out.jpg has no directory to be written
    // in and the save must fail.
    QFile blocker(folder.filePath("a-file"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    Stroke(50, true);
    const QString target = folder.filePath("a-file/out.jpg");
    QString message;
    // The save passes three modal windows: the question about the finished stroke, the file
    // dialog, and the message that names the failure.
    AnswerMessageBox("Save Without Them");
    AnswerFileDialog(target);
    WhenMessageBoxAppears([&message](const QString& text) { message = text; });
    File("Save As");
    EXPECT_TRUE(message.contains(target)) << qPrintable(message);
    EXPECT_EQ(project().GetArrayList().size(), 1u);
}

// Opening an image brings in another project, sized as the image and back at position 0, 0, with a
// settings window of its own.
TEST_F(Commands, OpenImageReplacesTheProjectWithFreshToolWindows)
{
    form->show();
    QImage(640, 480, QImage::Format_RGB32).save(folder.filePath("photo.jpg"), "jpeg");
    // Moved away from the origin, so that the zeros checked below can come only from the new
    // project.
    project().Move(30, 40);
    // The old window may be deleted along with its project. QPointer turns null then, and the last
    // check accepts either a deleted window or a hidden one.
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

// The project must survive a failed open even after the user has agreed to discard it: it may be
// replaced only once the new image has been read.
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
    // Compared by address below: it must be the very same project, not an equal one made afresh.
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
    // Taken again, because New has just replaced the project that before pointed to.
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
    // The stroke is still pending, so saving brings no question about finished texts and the file
    // dialog comes next. The dialog for choosing an image to open must not follow, and no answer
    // is set up for it.
    AnswerMessageBox("Save");
    AnswerFileDialog(folder.filePath("a-file/out.jpg"));
    WhenMessageBoxAppears([&failure](const QString& text) { failure = text; });
    File("Open Image");
    EXPECT_TRUE(failure.contains("a-file/out.jpg")) << qPrintable(failure);
    EXPECT_EQ(&project(), before) << "a failed save does not go on";

    // The same choice with a name that can be written: the bare "kept" becomes kept.jpg through
    // the default filter, and New then goes on to its own dialog.
    AnswerMessageBox("Save");
    AnswerFileDialog("kept");
    AcceptNewDialog(300, 200);
    File("New");
    EXPECT_EQ(QImageReader(folder.filePath("kept.jpg")).size(), QSize(300, 200));
    EXPECT_NE(&project(), before);
    EXPECT_FALSE(project().IsModified());

    Stroke(60, true);
    before = &project();
    // Discard saves nothing, so the finished stroke raises no second question about texts missing
    // from the image.
    AnswerMessageBox("Discard");
    AnswerFileDialog("kept.jpg");
    File("Open Image");
    EXPECT_NE(&project(), before);
    EXPECT_TRUE(project().GetArrayList().empty());

    Stroke(70, false);
    // Closing the window asks the same question; Cancel makes close() return false and keeps the
    // pending stroke.
    AnswerMessageBox("Cancel");
    EXPECT_FALSE(form->close());
    EXPECT_EQ(project().GetArray().size(), 1u);
}

// Save As writes the canvas only: finished texts not rendered yet are asked about, the pending stroke is not.
TEST_F(Commands, SaveAsAsksAboutFinishedTextsNotRenderedYet)
{
    struct Answer {
        const char* button;
        bool saved;
        bool rendered;
    };
    // The rounds share one project. "Render and Save" has to be last, as it leaves ink in the
    // bitmap that nothing here wipes, and the other two expect a blank one.
    for (const Answer& answer : {Answer{"Cancel", false, false}, Answer{"Save Without Them", true, false},
                                 Answer{"Render and Save", true, true}}) {
        const QString name = QString::fromLatin1(answer.button).replace(' ', '-');
        Stroke(50, true);
        Stroke(150, true);
        Stroke(250, false);
        QString question;
        AnswerMessageBox(answer.button, &question);
        // Cancel ends the command before any file dialog, so an answer to one is set up just for
        // the rounds that save.
        if (answer.saved)
            AnswerFileDialog(name);
        File("Save As");
        EXPECT_EQ(question, QStringLiteral("2 finished texts are not in the image yet.")) << answer.button;
        EXPECT_EQ(QFile::exists(folder.filePath(name + ".jpg")), answer.saved) << answer.button;
        EXPECT_EQ(project().GetArrayList().empty(), answer.rendered) << answer.button;
        // Null bounds mean that no pixel differs from the white background, so the finished
        // strokes have not been drawn on the canvas.
        EXPECT_EQ(InkBounds(project().GetBitmap(), qRgb(255, 255, 255)).isNull(), !answer.rendered) << answer.button;
        EXPECT_EQ(project().GetArray().size(), 1u) << "the pending stroke stays pending";
        // Clears what this round left, pending and finished, so that the next question again
        // counts 2 texts and not 4.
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
    // Watches for a file dialog, notes that it came and rejects it, so that an unexpected one
    // fails a check instead of blocking the test. The last step uses it the other way round, where
    // the dialog is expected.
    const auto noFileDialog = [&askedForName] {
        askedForName = false;
        WhenModalAppears([](QWidget* window) { return qobject_cast<QFileDialog*>(window) != nullptr; },
                         [&askedForName](QWidget* window) {
                             askedForName = true;
                             qobject_cast<QDialog*>(window)->reject();
                         });
    };
    const auto modified = [this] {
        // Each finished stroke not yet rendered shifts the next by 20: the first is laid at 50,
        // the second at 70.
        Stroke(50 + int(project().GetArrayList().size()) * 20, true);
        ASSERT_TRUE(project().IsModified());
    };

    // A new picture has no file: Save asks for one, as Save As does.
    modified();
    // This leaves the stroke finished but not drawn. It is still in the list at the next save,
    // which therefore counts 2 texts.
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
    // No dialog came to use up the watcher, so the wait is ended here, before a command that does
    // bring up a file dialog.
    GiveUpWaiting();
    EXPECT_FALSE(askedForName);
    EXPECT_EQ(question, QStringLiteral("2 finished texts are not in the image yet."));
    // The bitmap is converted first because images in different pixel formats do not compare
    // equal. Both strokes were rendered before the write, so file and canvas must match.
    EXPECT_EQ(QImage(png), project().GetBitmap().convertToFormat(QImage(png).format()));
    EXPECT_FALSE(project().IsModified());

    // A project saved once is saved again as a project, strokes and all.
    AnswerFileDialog("strokes", kProjects);
    File("Save Project…");
    // Laid after the first project save. Rendering had emptied the list, so the single stroke
    // found on reopening shows that the second save reached strokes.zandrel.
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
    // The project has just been saved, so Open Image goes to its file dialog without asking about
    // changes.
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
    // Half of a valid JPEG: it begins as an image should, unlike the plain text in notes.jpg, but
    // its data ends early, and the message has to say so.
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
    // Discard was answered, yet the stroke is still there, because the refused image never took
    // the project's place.
    EXPECT_EQ(project().GetArrayList().size(), 1u);
}

} // namespace
} // namespace Zandrel
