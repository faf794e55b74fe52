#pragma once

#include "platform/ToolWindow.h"

#include <QString>

#include <cstdint>

class QTextEdit;

namespace Zandrel {

// The "Text" window: the text whose characters become glyphs, taken from its front.
class FormText : public ToolWindow {
    Q_OBJECT
public:
    FormText();

    // The number of 16-bit text units left.
    std::int32_t GetCharacterCount() const;
    // Removes the first user-perceived character of the text and returns it; the text must not be empty.
    QString GetCharacter();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void InitializeComponent();
    void FormText_Resize();

    QTextEdit* richTextBox1;
};

} // namespace Zandrel
