#pragma once

#include <QSpinBox>

namespace Zandrel {

// A whole-number up-down. Read-only, it refuses typed input but still steps with
// its arrow buttons and the arrow keys, within its range.
class NumericUpDown : public QSpinBox {
    Q_OBJECT
public:
    explicit NumericUpDown(QWidget* parent = nullptr);

    void SetReadOnly(bool readOnly);
};

} // namespace Zandrel
