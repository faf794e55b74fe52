// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>

#include <cstdint>

class QLabel;
class QPushButton;

namespace Zandrel {

class NumericUpDown;

// "Create Project": asks for the size of a new blank canvas.
class FormNew : public QDialog {
    Q_OBJECT
public:
    explicit FormNew(QWidget* parent = nullptr);

    bool IsOK() const { return m_isOK; }
    std::int32_t GetWidth() const;
    std::int32_t GetHeight() const;

private:
    void InitializeComponent();
    void button1_Click();

    bool m_isOK = false;
    NumericUpDown* numericUpDown1;
    NumericUpDown* numericUpDown2;
    QLabel* label1;
    QLabel* label2;
    QPushButton* button1;
    QPushButton* button2;
};

} // namespace Zandrel
