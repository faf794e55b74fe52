// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/FormNew.h"

#include "platform/widgets/AutoScale.h"
#include "platform/widgets/Controls.h"
#include "platform/widgets/NumericUpDown.h"

#include <QLabel>
#include <QPushButton>

namespace Zandrel {

// Asks for a width and a height and remembers whether OK was pressed. OK raises a flag and hides
// the dialog, while Cancel and Escape go through reject() and leave the flag down. Neither route
// reports success through the dialog's result code, so a caller must look at IsOK() once the
// dialog has closed, and only then read the sizes.
FormNew::FormNew(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    InitializeComponent();
    m_isOK = false;
}

void FormNew::InitializeComponent()
{
    const AutoScale scale(font());
    setObjectName(QStringLiteral("FormNew"));
    setWindowTitle(tr("Create Project"));
    setModal(true);

    button1 = AddButton(this, QStringLiteral("button1"), tr("OK"), scale.Rect(8, 96, 72, 24));
    label1 = AddLabel(this, QStringLiteral("label1"), tr("Width"), scale.Rect(8, 18, 56, 16));
    numericUpDown1 = AddUpDown(this, QStringLiteral("numericUpDown1"), 1, 10000, 1600, scale.Rect(72, 16, 88, 20));
    numericUpDown2 = AddUpDown(this, QStringLiteral("numericUpDown2"), 1, 10000, 1200, scale.Rect(72, 48, 88, 20));
    label2 = AddLabel(this, QStringLiteral("label2"), tr("Height"), scale.Rect(8, 50, 56, 16));
    button2 = AddButton(this, QStringLiteral("button2"), tr("Cancel"), scale.Rect(96, 96, 72, 24));

    // Enter presses OK, Escape cancels; focus runs width, height, OK, Cancel.
    button1->setDefault(true);
    // Otherwise Cancel would become the default button on taking the focus, and Enter there would
    // cancel instead of pressing OK.
    button2->setAutoDefault(false);
    setTabOrder(numericUpDown1, numericUpDown2);
    setTabOrder(numericUpDown2, button1);
    setTabOrder(button1, button2);
    numericUpDown1->setFocus();

    connect(button1, &QPushButton::clicked, this, &FormNew::button1_Click);
    connect(button2, &QPushButton::clicked, this, &QDialog::reject);

    setFixedSize(scale.Size(178, 138));
}

void FormNew::button1_Click()
{
    // hide() ends a running exec() without setting Accepted, so this flag alone tells OK from
    // Cancel.
    m_isOK = true;
    hide();
}

std::int32_t FormNew::GetWidth() const
{
    return numericUpDown1->value();
}

std::int32_t FormNew::GetHeight() const
{
    return numericUpDown2->value();
}

} // namespace Zandrel
