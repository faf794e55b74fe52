#include "platform/NumericUpDown.h"

#include <QLineEdit>

namespace Zandrel {

NumericUpDown::NumericUpDown(QWidget* parent) : QSpinBox(parent)
{
    setSingleStep(1);
    setAccelerated(false);
}

void NumericUpDown::SetReadOnly(bool readOnly)
{
    // QAbstractSpinBox::setReadOnly would also stop the arrows; only typing is refused here.
    lineEdit()->setReadOnly(readOnly);
}

} // namespace Zandrel
