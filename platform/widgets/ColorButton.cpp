// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/widgets/ColorButton.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>

namespace Zandrel {

// A push button that keeps a colour and, on each paint, fills its contents area with it.
ColorButton::ColorButton(QWidget* parent) : QPushButton(parent) {}

void ColorButton::SetBackColor(const QColor& color)
{
    m_color = color;
    update();
}

void ColorButton::paintEvent(QPaintEvent* event)
{
    QPushButton::paintEvent(event);
    QStyleOptionButton option;
    initStyleOption(&option);
    QPainter painter(this);
    // Painted after the base class, so the frame stays visible while anything drawn inside the
    // contents area is covered.
    painter.fillRect(style()->subElementRect(QStyle::SE_PushButtonContents, &option, this), m_color);
}

} // namespace Zandrel
