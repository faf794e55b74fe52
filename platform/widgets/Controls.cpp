// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/widgets/Controls.h"

#include "platform/widgets/NumericUpDown.h"

#include <QLabel>
#include <QPushButton>

namespace Zandrel {

// Builds child controls at fixed places: each is created under its parent, which then owns and
// deletes it, gets its object name and geometry, and is returned for the caller to wire up.
QLabel* AddLabel(QWidget* parent, const QString& name, const QString& caption, QRect geometry)
{
    auto* label = new QLabel(caption, parent);
    label->setObjectName(name);
    label->setGeometry(geometry);
    return label;
}

QPushButton* AddButton(QWidget* parent, const QString& name, const QString& caption, QRect geometry)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    button->setGeometry(geometry);
    return button;
}

NumericUpDown* AddUpDown(QWidget* parent, const QString& name, int minimum, int maximum, int value, QRect geometry)
{
    auto* upDown = new NumericUpDown(parent);
    upDown->setObjectName(name);
    // The range goes before the value: a spin box starts at 0 to 99, so 500 set first would be cut
    // to 99.
    upDown->setRange(minimum, maximum);
    upDown->setValue(value);
    upDown->setGeometry(geometry);
    return upDown;
}

} // namespace Zandrel
