// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QPushButton>

namespace Zandrel {

// A push button filled with a colour, which reads back exactly as it was set and
// shows exactly that colour: a style sheet would let the style shade it.
class ColorButton : public QPushButton {
    Q_OBJECT
public:
    explicit ColorButton(QWidget* parent = nullptr);

    void SetBackColor(const QColor& color);
    QColor GetBackColor() const { return m_color; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_color;
};

} // namespace Zandrel
