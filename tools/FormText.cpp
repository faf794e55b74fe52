// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/FormText.h"

#include "engine/document/TLayingText.h"
#include "platform/widgets/AutoScale.h"

#include <QEvent>
#include <QTextDocument>
#include <QPlainTextDocumentLayout>
#include <QPlainTextEdit>
#include <QTimer>

namespace Zandrel {

namespace {

// How long laying must pause before the box loses the characters taken.
constexpr int kRemovalDelayMs = 150;

} // namespace

FormText::FormText(TLayingText& text)
    : m_text(text)
{
    InitializeComponent();
}

// The callback set on the text captures this window, so it is cleared here; otherwise characters
// taken after the window is gone would call into a destroyed object.
FormText::~FormText()
{
    m_text.SetOnTaken(nullptr);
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
    // Starting a running timer restarts it, so the delay counts from the last notice: notices at
    // 0, 100 and 200 ms give one removal at about 350 ms.
    m_text.SetOnTaken([this] { m_removal->start(); });
    // The box shows and edits the project's own document, as plain text.
    QTextDocument* document = m_text.GetDocument();
    // QPlainTextEdit accepts only a document with this layout, so it must be in place before
    // setDocument. A document that already has one keeps it.
    if (!qobject_cast<QPlainTextDocumentLayout*>(document->documentLayout()))
        document->setDocumentLayout(new QPlainTextDocumentLayout(document));
    richTextBox1->setDocument(document);
    richTextBox1->installEventFilter(this);
    // Mouse, context menu and drag events reach the viewport, while keys and focus reach the box
    // itself, so both need the filter.
    richTextBox1->viewport()->installEventFilter(this);
}

void FormText::RemoveTakenCharacters()
{
    // A call from the event filter may come while the timer is running; stopping it avoids a
    // second, needless removal.
    m_removal->stop();
    m_text.DropTaken();
}

// Filters run before the watched widget handles the event, so the edit or click that follows works
// on text without the taken characters.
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
