// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/widgets/ToolWindow.h"

class QPlainTextEdit;
class QTimer;

namespace Zandrel {

class TLayingText;

// The "Text" window, a view of a project's text to lay, which it shows and edits as
// it is. The characters laid leave the box once laying pauses, or before the user
// edits it.
class FormText : public ToolWindow {
    Q_OBJECT
public:
    explicit FormText(TLayingText& text);
    ~FormText() override;
    const TLayingText& GetLayingText() const { return m_text; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void InitializeComponent();
    void FormText_Resize();
    void RemoveTakenCharacters();

    TLayingText& m_text;
    QPlainTextEdit* richTextBox1;
    QTimer* m_removal;
};

} // namespace Zandrel
