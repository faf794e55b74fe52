// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/model/TToolWindows.h"
#include "platform/widgets/ToolWindow.h"

#include <QString>

#include <cstdint>

class QPlainTextEdit;
class QTimer;

namespace Zandrel {

// The "Text" window: the text whose characters become glyphs, taken from its front.
class FormText : public ToolWindow, public TCharacterSource {
    Q_OBJECT
public:
    FormText();
    void Close() override { ToolWindow::Close(); }

    // The number of 16-bit text units left.
    std::int32_t GetCharacterCount() const override;
    // Removes the first user-perceived character of the text and returns it; the text must not be empty.
    QString GetCharacter() override;
    QString PeekCharacter(bool kept) const override;
    QString ReadCharacter() override;
    // The text left, as the box shows it once the characters taken are gone from it.
    QString GetText();

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void InitializeComponent();
    void FormText_Resize();
    void RemoveTakenCharacters();
    // The user-perceived character that starts at the position; empty at the end.
    QString CharacterAt(int position) const;
    int ReadPosition() const;
    void OnContentsChange(int position, int removed, int added);

    QPlainTextEdit* richTextBox1;
    // Taking a character only counts it; the box loses the characters taken in one
    // edit once laying pauses, or before the user edits it. An edit of a long
    // paragraph lays the whole paragraph out again, so an edit per glyph would make
    // drawing with a long text crawl.
    QTimer* m_removal;
    int m_taken = 0;
    // Where the kept text is read next, with "Repeat text".
    int m_readAt = 0;
    bool m_removing = false;
};

} // namespace Zandrel
