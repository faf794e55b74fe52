// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/widgets/NumericUpDown.h"

#include <algorithm>

namespace Zandrel {

// Loosens the spin box's check of typed text: validate lets a whole number outside the range stand
// as unfinished, and fixup later cuts it to the nearest limit.
NumericUpDown::NumericUpDown(QWidget* parent) : QSpinBox(parent)
{
    setSingleStep(1);
    setAccelerated(false);
}

QValidator::State NumericUpDown::validate(QString& input, int& position) const
{
    const QValidator::State state = QSpinBox::validate(input, position);
    if (state != QValidator::Invalid)
        return state;
    bool isNumber = false;
    input.trimmed().toLongLong(&isNumber);
    return isNumber ? QValidator::Intermediate : QValidator::Invalid;
}

void NumericUpDown::fixup(QString& input) const
{
    QSpinBox::fixup(input);
    bool isNumber = false;
    // Read as 64 bits, so that 3000000000 typed against a maximum of 100 still becomes 100.
    const qlonglong typed = input.trimmed().toLongLong(&isNumber);
    if (isNumber)
        input = textFromValue(static_cast<int>(std::clamp<qlonglong>(typed, minimum(), maximum())));
}

} // namespace Zandrel
