// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/RecoveryDialog.h"

#include <QDialogButtonBox>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

namespace Zandrel {

// Lists the left-over pictures by time and file name, and turns a button click or an activated row
// into one answer. Rows keep the order of the vector passed in, so a row's number is also the
// index that Chosen returns. The answers go through Answered, which stores them and closes the
// dialog; closed by Escape instead, it still holds the initial Later.
RecoveryDialog::RecoveryDialog(const std::vector<Autosave::LeftOver>& leftOvers, QWidget* parent)
    : QDialog(parent), m_list(new QListWidget(this))
{
    setWindowTitle(tr("Zandrel"));
    auto* layout = new QVBoxLayout(this);
    auto* question = new QLabel(tr("Zandrel ended without saving these pictures. Recover the one you choose?"), this);
    question->setWordWrap(true);
    layout->addWidget(question);

    // Thousands of rows stay quick when all are of one height.
    m_list->setUniformItemSizes(true);
    const QLocale locale;
    for (const Autosave::LeftOver& leftOver : leftOvers) {
        auto* item = new QListWidgetItem(
            tr("%1 (%2)").arg(locale.toString(leftOver.written, QLocale::ShortFormat),
                              QFileInfo(leftOver.fileName).fileName()),
            m_list);
        item->setToolTip(leftOver.fileName);
    }
    m_list->setCurrentRow(0);
    layout->addWidget(m_list);

    auto* buttons = new QDialogButtonBox(this);
    m_recover = buttons->addButton(tr("Recover"), QDialogButtonBox::AcceptRole);
    QPushButton* discardAll = buttons->addButton(tr("Discard All"), QDialogButtonBox::DestructiveRole);
    QPushButton* later = buttons->addButton(tr("Later"), QDialogButtonBox::RejectRole);
    m_recover->setDefault(true);
    layout->addWidget(buttons);
    // The buttons are connected one by one because QDialogButtonBox emits neither accepted nor
    // rejected for a DestructiveRole button.
    connect(m_recover, &QPushButton::clicked, this, [this] { Answered(Answer::Recover); });
    connect(discardAll, &QPushButton::clicked, this, [this] { Answered(Answer::DiscardAll); });
    connect(later, &QPushButton::clicked, this, [this] { Answered(Answer::Later); });
    connect(m_list, &QListWidget::itemActivated, this, [this] { Answered(Answer::Recover); });
    // The row is -1 when none is current, and there is then nothing to recover.
    connect(m_list, &QListWidget::currentRowChanged, this, [this](int row) { m_recover->setEnabled(row >= 0); });
}

// Needs a current row: -1 would turn into the largest size_t.
std::size_t RecoveryDialog::Chosen() const
{
    return std::size_t(m_list->currentRow());
}

// The answer is stored before closing, so whoever reacts to the dialog's end can read it. Discard
// All accepts as Recover does, so only GetAnswer tells them apart.
void RecoveryDialog::Answered(Answer answer)
{
    m_answer = answer;
    if (answer == Answer::Later)
        reject();
    else
        accept();
}

} // namespace Zandrel
