// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/Autosave.h"

#include <QDialog>

#include <cstddef>
#include <vector>

class QListWidget;
class QPushButton;

namespace Zandrel {

// One question for all the pictures that instances ended without saving: recover
// the one chosen, discard them all, or leave them for a later start.
class RecoveryDialog : public QDialog {
    Q_OBJECT
public:
    enum class Answer { Recover, DiscardAll, Later };

    // The left-overs newest first, as listed.
    RecoveryDialog(const std::vector<Autosave::LeftOver>& leftOvers, QWidget* parent = nullptr);

    Answer GetAnswer() const { return m_answer; }
    // The left-over to recover, by its place in the list.
    std::size_t Chosen() const;

private:
    void Answered(Answer answer);

    Answer m_answer = Answer::Later;
    QListWidget* m_list;
    QPushButton* m_recover;
};

} // namespace Zandrel
