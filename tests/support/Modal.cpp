#include "support/Modal.h"

#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>

namespace Zandrel::Testing {

void WhenModalAppears(std::function<void(QWidget*)> action)
{
    QTimer::singleShot(0, [action = std::move(action)]() mutable {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal == nullptr || !modal->isVisible()) {
            WhenModalAppears(std::move(action));
            return;
        }
        action(modal);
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
