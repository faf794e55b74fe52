#include "tools/FormText.h"

#include "platform/AutoScale.h"

#include <QTextCursor>
#include <QTextEdit>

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
    const QString character = richTextBox1->toPlainText().left(1);
    // Removing through a cursor leaves the user's own cursor and undo history in place.
    QTextCursor cursor(richTextBox1->document());
    cursor.setPosition(0);
    cursor.setPosition(1, QTextCursor::KeepAnchor);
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
