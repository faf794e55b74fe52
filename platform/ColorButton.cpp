/*
 * Keeps the chosen colour whole and paints the button with it through a style sheet, without its
 * alpha.
 */
#include "platform/ColorButton.h"

namespace Zandrel {

ColorButton::ColorButton(QWidget* parent) : QPushButton(parent) {}

void ColorButton::SetBackColor(const QColor& color)
{
    m_color = color;
    setStyleSheet(QStringLiteral("background-color: %1;").arg(color.name(QColor::HexRgb)));
}

} // namespace Zandrel
