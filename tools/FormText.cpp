// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/FormText.h"

#include "engine/model/ProjectLimits.h"
#include "platform/graphics/Graphemes.h"
#include "platform/widgets/AutoScale.h"

#include <QEvent>
#include <QTextCursor>
#include <QTextDocument>
#include <QPlainTextEdit>
#include <QTimer>

#include <algorithm>

namespace Zandrel {

namespace {

// How long laying must pause before the box loses the characters taken.
constexpr int kRemovalDelayMs = 150;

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

FormText::FormText()
{
    InitializeComponent();
}

void FormText::InitializeComponent()
{
    const AutoScale scale(font());
    setObjectName(QStringLiteral("FormText"));
    setWindowTitle(tr("Text"));
    richTextBox1 = new QPlainTextEdit(this);
    richTextBox1->setObjectName(QStringLiteral("richTextBox1"));
    richTextBox1->setGeometry(scale.Rect(0, 0, 512, 216));
    resize(scale.Size(512, 213));
    PlaceAtRightEdge(Qt::BottomEdge);

    m_removal = new QTimer(this);
    m_removal->setSingleShot(true);
    m_removal->setInterval(kRemovalDelayMs);
    connect(m_removal, &QTimer::timeout, this, &FormText::RemoveTakenCharacters);
    connect(richTextBox1->document(), &QTextDocument::contentsChange, this, &FormText::OnContentsChange);
    richTextBox1->installEventFilter(this);
    richTextBox1->viewport()->installEventFilter(this);
}

std::int32_t FormText::GetCharacterCount() const
{
    // The document counts one paragraph separator more than its plain text has.
    return richTextBox1->document()->characterCount() - 1 - m_taken;
}

QString FormText::CharacterAt(int position) const
{
    // One user-perceived character: an emoji or a letter with a combining accent
    // stays whole instead of splitting into broken halves. Only the part of the
    // text there is read, however long the text is.
    const QTextDocument* document = richTextBox1->document();
    const int end = std::min(document->characterCount() - 1, position + kLongestCharacter);
    QString front;
    front.reserve(std::max(0, end - position));
    for (int at = position; at < end; ++at)
        front += PlainCharacter(document->characterAt(at));
    qsizetype length = FirstGraphemeLength(front);
    if (length == kLongestCharacter && front[length - 1].isHighSurrogate())
        --length;
    return front.left(length);
}

QString FormText::GetCharacter()
{
    const QString character = CharacterAt(m_taken);
    m_taken += static_cast<int>(character.size());
    m_removal->start();
    return character;
}

int FormText::ReadPosition() const
{
    // Past the end, reading starts again at the first character.
    return m_readAt < richTextBox1->document()->characterCount() - 1 ? m_readAt : 0;
}

QString FormText::PeekCharacter(bool kept) const
{
    if (kept)
        return CharacterAt(ReadPosition());
    return GetCharacterCount() > 0 ? CharacterAt(m_taken) : QString();
}

QString FormText::ReadCharacter()
{
    const int position = ReadPosition();
    const QString character = CharacterAt(position);
    m_readAt = position + static_cast<int>(character.size());
    return character;
}

QString FormText::GetText()
{
    RemoveTakenCharacters();
    return richTextBox1->toPlainText();
}

void FormText::RemoveTakenCharacters()
{
    m_removal->stop();
    if (m_taken == 0)
        return;
    // Removing through a cursor leaves the user's own cursor in place.
    QTextCursor cursor(richTextBox1->document());
    cursor.setPosition(0);
    cursor.setPosition(m_taken, QTextCursor::KeepAnchor);
    m_removing = true;
    cursor.removeSelectedText();
    m_removing = false;
    m_taken = 0;
    // The characters are on the canvas now: undo in the box must not bring them
    // back, and the positions its history holds no longer match the text.
    richTextBox1->document()->clearUndoRedoStacks();
}

void FormText::OnContentsChange(int position, int, int)
{
    if (m_removing)
        return;
    // The text was replaced from outside (a new text set into the box): nothing of it is taken yet.
    if (position < m_taken) {
        m_taken = 0;
        m_removal->stop();
    }
    // An edited text is read again from its start.
    m_readAt = 0;
}

bool FormText::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::InputMethod:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::ContextMenu:
    case QEvent::DragEnter:
    case QEvent::FocusIn:
        RemoveTakenCharacters();
        break;
    default:
        break;
    }
    return ToolWindow::eventFilter(watched, event);
}

void FormText::resizeEvent(QResizeEvent* event)
{
    ToolWindow::resizeEvent(event);
    FormText_Resize();
}

void FormText::FormText_Resize()
{
    richTextBox1->resize(size());
}

} // namespace Zandrel
