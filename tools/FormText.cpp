#include "tools/FormText.h"

#include "platform/AutoScale.h"

#include <QTextBoundaryFinder>
#include <QTextCursor>
#include <QTextEdit>

#include <algorithm>

namespace Zandrel {

FormText::FormText()
{
    InitializeComponent();
}

void FormText::InitializeComponent()
{
    const AutoScale scale(font());
    setObjectName(QStringLiteral("FormText"));
    setWindowTitle(QStringLiteral("Text"));
    richTextBox1 = new QTextEdit(this);
    richTextBox1->setObjectName(QStringLiteral("richTextBox1"));
    richTextBox1->setGeometry(scale.Rect(0, 0, 512, 216));
    resize(scale.Size(512, 213));
    PlaceAtRightEdge(Qt::BottomEdge);
}

std::int32_t FormText::GetCharacterCount() const
{
    return static_cast<std::int32_t>(richTextBox1->toPlainText().size());
}

QString FormText::GetCharacter()
{
    // One user-perceived character: an emoji or a letter with a combining accent
    // stays whole instead of splitting into broken halves.
    const QString text = richTextBox1->toPlainText();
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text);
    const qsizetype end = std::max<qsizetype>(graphemes.toNextBoundary(), 1);
    const QString character = text.left(end);
    // Removing through a cursor leaves the user's own cursor and undo history in place.
    QTextCursor cursor(richTextBox1->document());
    cursor.setPosition(0);
    cursor.setPosition(static_cast<int>(end), QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
    return character;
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
