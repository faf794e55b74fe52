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

protected:
    // A typed number beyond a limit is kept while typing and becomes that limit.
    QValidator::State validate(QString& input, int& position) const override;
    void fixup(QString& input) const override;
};

} // namespace Zandrel
