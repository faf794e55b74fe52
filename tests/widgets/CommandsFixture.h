// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/Form1.h"
#include "engine/project/TProject.h"
#include "platform/widgets/DrawingArea.h"
#include "support/Modal.h"

#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace Zandrel::Testing {

inline const QStringList kFilters = {"JPEG files (*.jpg)", "All files (*.*)", "PNG (*.png)",
                                     "WebP, lossless (*.webp)", "TIFF (*.tif *.tiff)"};
inline const QString kProjects = QStringLiteral("Zandrel projects (*.zandrel)");

// The item whose caption, without its mnemonic mark, is the one given.
inline QAction* Item(const QList<QAction*>& items, const QString& caption)
{
    for (QAction* item : items)
        if (QString(item->text()).remove(QLatin1Char('&')) == caption)
            return item;
    ADD_FAILURE() << "no item " << qPrintable(caption);
    return nullptr;
}

// The main window on a 300 × 200 project, run inside a folder of its own.
class Commands : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        previousDirectory = QDir::currentPath();
        QDir::setCurrent(folder.path());
        Testing::AcceptNewDialog(300, 200);
        form = std::make_unique<Form1>();
    }

    void TearDown() override { QDir::setCurrent(previousDirectory); }

    TProject& project() const { return *form->GetProject(); }
    void Context(const QString& caption) { Item(form->GetContextMenu()->actions(), caption)->trigger(); }
    void File(const QString& caption) { Item(form->menuBar()->actions().front()->menu()->actions(), caption)->trigger(); }

    // Lays a one-glyph stroke and finishes it or leaves it pending.
    void Stroke(int x, bool finish)
    {
        project().AddToArray(x, 100);
        if (finish)
            project().FinishArray();
    }

    // Lays a one-glyph stroke with a click in the drawing area, as the user does.
    void Click(int x) { QTest::mouseClick(form->GetDrawingArea(), Qt::LeftButton, {}, QPoint(x, 100)); }

    // Answers the next file dialog by typing a name and pressing Enter, after choosing a filter.
    void AnswerFileDialog(const QString& typed, const QString& filter = kFilters.front(), bool checkOption = false)
    {
        auto isFileDialog = [](QWidget* window) { return qobject_cast<QFileDialog*>(window) != nullptr; };
        Testing::WhenModalAppears(isFileDialog, [this, typed, filter, checkOption](QWidget* window) {
            auto* dialog = qobject_cast<QFileDialog*>(window);
            ASSERT_NE(dialog, nullptr);
            seenFilters = dialog->nameFilters();
            seenSelectedFilter = dialog->selectedNameFilter();
            seenDirectory = dialog->directory().absolutePath();
            dialog->selectNameFilter(filter);
            emit dialog->filterSelected(filter);
            if (checkOption) {
                auto* option = dialog->findChild<QCheckBox*>(QStringLiteral("optionBox"));
                ASSERT_NE(option, nullptr);
                option->setChecked(true);
            }
            auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            name->setText(typed);
            QTest::keyClick(name, Qt::Key_Return);
        });
    }

    QTemporaryDir folder;
    QString previousDirectory;
    std::unique_ptr<Form1> form;
    QStringList seenFilters;
    QString seenSelectedFilter;
    QString seenDirectory;
};

} // namespace Zandrel::Testing
