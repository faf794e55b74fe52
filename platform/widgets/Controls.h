// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QRect>
#include <QString>

class QLabel;
class QPushButton;
class QWidget;

namespace Zandrel {

class NumericUpDown;

// Child controls named after their field, so that tests and accessibility tools can find them.
QLabel* AddLabel(QWidget* parent, const QString& name, const QString& caption, QRect geometry);
QPushButton* AddButton(QWidget* parent, const QString& name, const QString& caption, QRect geometry);
NumericUpDown* AddUpDown(QWidget* parent, const QString& name, int minimum, int maximum, int value, QRect geometry);

} // namespace Zandrel
