// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/Modal.h"

#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace Zandrel::Testing {

namespace {

// A window a test waits for; it is answered once, or given up when the test ends.
struct Wait {
    std::string what;
    // Set once the window is answered or the wait is given up; a poll still queued that finds it
    // true stops without arming another.
    bool over = false;
};

std::vector<std::shared_ptr<Wait>>& Waits()
{
    static std::vector<std::shared_ptr<Wait>> waits;
    return waits;
}

// Looks once per turn of the event loop and arms itself again until the window wanted is up. Zero
// timers also fire inside the nested loop of a modal exec(), so a wait set before the dialog opens
// can act on it while the test's own code is blocked there.
void Poll(std::shared_ptr<Wait> wait, std::function<bool(QWidget*)> wanted, std::function<void(QWidget*)> action)
{
    QTimer::singleShot(0, [wait = std::move(wait), wanted = std::move(wanted), action = std::move(action)]() mutable {
        if (wait->over)
            return;
        QWidget* modal = QApplication::activeModalWidget();
        // A dialog may already be the active modal widget before it is visible, so that too means
        // another turn.
        if (modal == nullptr || !modal->isVisible() || !wanted(modal)) {
            Poll(std::move(wait), std::move(wanted), std::move(action));
            return;
        }
        // Marked before the action, which may run an event loop of its own: the wait already
        // counts as answered there.
        wait->over = true;
        action(modal);
    });
}

void WhenModal(const char* what, std::function<bool(QWidget*)> wanted, std::function<void(QWidget*)> action)
{
    // Owned by both the list and the queued timer, so GiveUpWaiting can empty the list while a
    // poll still has the flag to read.
    auto wait = std::make_shared<Wait>(Wait{what});
    Waits().push_back(wait);
    Poll(std::move(wait), std::move(wanted), std::move(action));
}

} // namespace

std::vector<std::string> GiveUpWaiting()
{
    std::vector<std::string> unanswered;
    for (const std::shared_ptr<Wait>& wait : Waits()) {
        if (!wait->over)
            unanswered.push_back(wait->what);
        wait->over = true;
    }
    Waits().clear();
    return unanswered;
}

void WhenModalAppears(std::function<void(QWidget*)> action)
{
    WhenModal("a modal window", [](QWidget*) { return true; }, std::move(action));
}

void WhenModalAppears(std::function<bool(QWidget*)> wanted, std::function<void(QWidget*)> action)
{
    WhenModal("the modal window wanted", std::move(wanted), std::move(action));
}

void WhenMessageBoxAppears(std::function<void(const QString& text)> read)
{
    WhenModal("a message box", [](QWidget* modal) { return qobject_cast<QMessageBox*>(modal) != nullptr; },
              [read = std::move(read)](QWidget* modal) {
                  // The predicate above has already checked the type.
                  auto* box = static_cast<QMessageBox*>(modal);
                  read(box->text());
                  box->accept();
              });
}

// |text| is written when the box appears, after this call has returned, so it must live until
// then.
void AnswerMessageBox(const QString& button, QString* text)
{
    WhenModal("a message box", [](QWidget* modal) { return qobject_cast<QMessageBox*>(modal) != nullptr; },
              [button, text](QWidget* modal) {
                  auto* box = static_cast<QMessageBox*>(modal);
                  if (text)
                      *text = box->text();
                  for (QAbstractButton* candidate : box->buttons()) {
                      // Captions carry mnemonic marks: "&Save" matches "Save".
                      if (candidate->text().remove(QLatin1Char('&')) == button) {
                          candidate->click();
                          return;
                      }
                  }
                  ADD_FAILURE() << "no button " << qPrintable(button) << " in " << qPrintable(box->text());
                  // Closes the box even so, or its event loop would keep the test hanging after
                  // the failure.
                  box->reject();
              });
}

bool IsNewDialog(QWidget* modal)
{
    return modal->objectName() == QLatin1String("FormNew");
}

void AcceptNewDialog(int width, int height)
{
    WhenModal("the new-project dialog", IsNewDialog, [width, height](QWidget* dialog) {
        // Zero or less leaves the value that the dialog itself proposes.
        if (width > 0)
            dialog->findChild<QSpinBox*>(QStringLiteral("numericUpDown1"))->setValue(width);
        if (height > 0)
            dialog->findChild<QSpinBox*>(QStringLiteral("numericUpDown2"))->setValue(height);
        dialog->findChild<QPushButton*>(QStringLiteral("button1"))->click();
    });
}

void CancelNewDialog()
{
    WhenModal("the new-project dialog", IsNewDialog, [](QWidget* dialog) { dialog->findChild<QPushButton*>(QStringLiteral("button2"))->click(); });
}

} // namespace Zandrel::Testing
