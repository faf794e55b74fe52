#include "support/Modal.h"

#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>

#include <gtest/gtest.h>

namespace Zandrel::Testing {

namespace {

void WhenModal(std::function<bool(QWidget*)> wanted, std::function<void(QWidget*)> action)
{
    QTimer::singleShot(0, [wanted = std::move(wanted), action = std::move(action)]() mutable {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal == nullptr || !modal->isVisible() || !wanted(modal)) {
            WhenModal(std::move(wanted), std::move(action));
            return;
        }
        action(modal);
    });
}

} // namespace

void WhenModalAppears(std::function<void(QWidget*)> action)
{
    WhenModal([](QWidget*) { return true; }, std::move(action));
}

void WhenModalAppears(std::function<bool(QWidget*)> wanted, std::function<void(QWidget*)> action)
{
    WhenModal(std::move(wanted), std::move(action));
}

void WhenMessageBoxAppears(std::function<void(const QString& text)> read)
{
    WhenModal([](QWidget* modal) { return qobject_cast<QMessageBox*>(modal) != nullptr; },
              [read = std::move(read)](QWidget* modal) {
                  auto* box = static_cast<QMessageBox*>(modal);
                  read(box->text());
                  box->accept();
              });
}

void AnswerMessageBox(const QString& button, QString* text)
{
    WhenModal([](QWidget* modal) { return qobject_cast<QMessageBox*>(modal) != nullptr; },
              [button, text](QWidget* modal) {
                  auto* box = static_cast<QMessageBox*>(modal);
                  if (text)
                      *text = box->text();
                  for (QAbstractButton* candidate : box->buttons()) {
                      if (candidate->text().remove(QLatin1Char('&')) == button) {
                          candidate->click();
                          return;
                      }
                  }
                  ADD_FAILURE() << "no button " << qPrintable(button) << " in " << qPrintable(box->text());
                  box->reject();
              });
}

bool IsNewDialog(QWidget* modal)
{
    return modal->objectName() == QLatin1String("FormNew");
}

void AcceptNewDialog(int width, int height)
{
    WhenModal(IsNewDialog, [width, height](QWidget* dialog) {
        if (width > 0)
            dialog->findChild<QSpinBox*>(QStringLiteral("numericUpDown1"))->setValue(width);
        if (height > 0)
            dialog->findChild<QSpinBox*>(QStringLiteral("numericUpDown2"))->setValue(height);
        dialog->findChild<QPushButton*>(QStringLiteral("button1"))->click();
    });
}

void CancelNewDialog()
{
    WhenModal(IsNewDialog, [](QWidget* dialog) { dialog->findChild<QPushButton*>(QStringLiteral("button2"))->click(); });
}

} // namespace Zandrel::Testing
