// SPDX-License-Identifier: GPL-3.0-or-later
// The yardstick of start-up: a Qt Widgets program that does nothing but show one
// dialog, titled as Zandrel's first window is.
#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <QVBoxLayout>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QDialog dialog;
    dialog.setWindowTitle(QStringLiteral("Create Project"));
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(new QPushButton(QStringLiteral("OK"), &dialog));
    dialog.show();
    return application.exec();
}
