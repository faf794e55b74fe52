// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>

class QTextDocument;

namespace Zandrel {

// The text whose characters become glyphs: taken from its front one user-perceived
// character at a time, or, with "Repeat text", read over and over from a place that
// goes round. It is held in a text document, which the "Text" window shows and edits
// as it is, its own undo history included.
class TLayingText {
public:
    TLayingText();
    ~TLayingText();
    TLayingText(const TLayingText&) = delete;
    TLayingText& operator=(const TLayingText&) = delete;

    // Replaces the whole text; nothing of it is taken or read yet.
    void SetText(const QString& text);
    // The text left, without the characters taken.
    QString GetText() const;
    // The number of 16-bit text units left.
    std::int32_t GetCharacterCount() const;
    // Removes the first user-perceived character and returns it; there must be one.
    // It only counts it as taken: the document loses the characters taken at
    // DropTaken, since an edit of a long paragraph lays the whole paragraph out again
    // in a view, and an edit per glyph would make drawing with a long text crawl.
    QString TakeCharacter();
    // The character that TakeCharacter (|kept| false) or ReadCharacter (|kept| true)
    // would give next, left where it is; empty when there is none.
    QString PeekCharacter(bool kept) const;
    // The next user-perceived character of the text, which keeps it: reading goes
    // on past it, and from the first character again after the last. Empty when
    // the text is.
    QString ReadCharacter();
    // Takes the characters taken out of the document. They are on the canvas now:
    // undo in the document no longer brings them back.
    void DropTaken();
    // Called at each character taken: a view drops them once taking pauses.
    void SetOnTaken(std::function<void()> taken) { m_onTaken = std::move(taken); }

    QTextDocument* GetDocument() const { return m_document.get(); }

private:
    // The user-perceived character that starts at the position; empty at the end.
    QString CharacterAt(int position) const;
    int ReadPosition() const;
    int Length() const;
    void OnContentsChange(int position);

    std::unique_ptr<QTextDocument> m_document;
    int m_taken = 0;
    // Where the kept text is read next, with "Repeat text".
    int m_readAt = 0;
    bool m_dropping = false;
    std::function<void()> m_onTaken;
};

} // namespace Zandrel
