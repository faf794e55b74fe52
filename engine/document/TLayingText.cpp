// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/document/TLayingText.h"

#include "engine/core/ProjectLimits.h"
#include "platform/graphics/Graphemes.h"

#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>

namespace Zandrel {

namespace {

constexpr int kLongestCharacter = int(kMaxGlyphText);

// A character of the document as its plain text has it.
QChar PlainCharacter(QChar character)
{
    if (character == QChar::ParagraphSeparator || character == QChar::LineSeparator)
        return QLatin1Char('\n');
    if (character == QChar::Nbsp)
        return QLatin1Char(' ');
    return character;
}

} // namespace

TLayingText::TLayingText()
    : m_document(std::make_unique<QTextDocument>())
{
    QObject::connect(m_document.get(), &QTextDocument::contentsChange, m_document.get(),
                     [this](int position, int, int) { OnContentsChange(position); });
}

TLayingText::~TLayingText() = default;

void TLayingText::SetText(const QString& text)
{
    m_document->setPlainText(text);
}

QString TLayingText::GetText() const
{
    return m_document->toPlainText().mid(m_taken);
}

int TLayingText::Length() const
{
    // The document counts one paragraph separator more than its plain text has.
    return m_document->characterCount() - 1;
}

std::int32_t TLayingText::GetCharacterCount() const
{
    return Length() - m_taken;
}

QString TLayingText::CharacterAt(int position) const
{
    // One user-perceived character: an emoji or a letter with a combining accent
    // stays whole instead of splitting into broken halves. Only the part of the
    // text there is read, however long the text is.
    const int end = std::min(Length(), position + kLongestCharacter);
    QString front;
    front.reserve(std::max(0, end - position));
    for (int at = position; at < end; ++at)
        front += PlainCharacter(m_document->characterAt(at));
    qsizetype length = FirstGraphemeLength(front);
    if (length == kLongestCharacter && front[length - 1].isHighSurrogate())
        --length;
    return front.left(length);
}

QString TLayingText::TakeCharacter()
{
    const QString character = CharacterAt(m_taken);
    m_taken += static_cast<int>(character.size());
    if (m_onTaken)
        m_onTaken();
    return character;
}

int TLayingText::ReadPosition() const
{
    // Past the end, reading starts again at the first character.
    return m_readAt < Length() ? m_readAt : 0;
}

QString TLayingText::PeekCharacter(bool kept) const
{
    if (kept)
        return CharacterAt(ReadPosition());
    return GetCharacterCount() > 0 ? CharacterAt(m_taken) : QString();
}

QString TLayingText::ReadCharacter()
{
    const int position = ReadPosition();
    const QString character = CharacterAt(position);
    m_readAt = position + static_cast<int>(character.size());
    return character;
}

void TLayingText::DropTaken()
{
    if (m_taken == 0)
        return;
    // Removing through a cursor of its own leaves a view's cursor in place.
    QTextCursor cursor(m_document.get());
    cursor.setPosition(0);
    cursor.setPosition(m_taken, QTextCursor::KeepAnchor);
    m_dropping = true;
    cursor.removeSelectedText();
    m_dropping = false;
    m_taken = 0;
    // The positions the document's history holds no longer match the text either.
    m_document->clearUndoRedoStacks();
}

void TLayingText::OnContentsChange(int position)
{
    if (m_dropping)
        return;
    // The text was replaced from outside (a new text set, or edited before the end of what is taken): nothing of it is taken yet.
    if (position < m_taken)
        m_taken = 0;
    // An edited text is read again from its start.
    m_readAt = 0;
}

} // namespace Zandrel
