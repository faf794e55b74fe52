// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QSpinBox>

namespace Zandrel {

// A whole-number up-down that steps with its arrow buttons and keys and takes typed
// numbers, within its range.
class NumericUpDown : public QSpinBox {
    Q_OBJECT
public:
    explicit NumericUpDown(QWidget* parent = nullptr);

protected:
    // A typed number beyond a limit is kept while typing (its first digits may lie
    // below the minimum) and becomes that limit when editing finishes.
    QValidator::State validate(QString& input, int& position) const override;
    void fixup(QString& input) const override;
};

} // namespace Zandrel
