#include "support/Modal.h"

#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>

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

void WhenMessageBoxAppears(std::function<void(const QString& text)> read)
{
    WhenModal([](QWidget* modal) { return qobject_cast<QMessageBox*>(modal) != nullptr; },
              [read = std::move(read)](QWidget* modal) {
                  auto* box = static_cast<QMessageBox*>(modal);
                  read(box->text());
                  box->accept();
              });
}

void AcceptNewDialog(int width, int height)
{
    WhenModalAppears([width, height](QWidget* dialog) {
        if (width > 0)
            dialog->findChild<QSpinBox*>(QStringLiteral("numericUpDown1"))->setValue(width);
        if (height > 0)
            dialog->findChild<QSpinBox*>(QStringLiteral("numericUpDown2"))->setValue(height);
        dialog->findChild<QPushButton*>(QStringLiteral("button1"))->click();
    });
}

void CancelNewDialog()
{
    WhenModalAppears([](QWidget* dialog) { dialog->findChild<QPushButton*>(QStringLiteral("button2"))->click(); });
}

} // namespace Zandrel::Testing
