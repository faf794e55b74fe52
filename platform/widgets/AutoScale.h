// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

class QFont;

namespace Zandrel {

// Window layouts are given in pixels for a font whose average character is 5 × 13
// pixels; this scales them to the font in use so that no caption is clipped.
class AutoScale {
public:
    explicit AutoScale(const QFont& font);

    int X(int x) const;
    int Y(int y) const;
    QPoint Point(int x, int y) const;
    QSize Size(int width, int height) const;
    QRect Rect(int x, int y, int width, int height) const;

private:
    double m_factorX;
    double m_factorY;
};

} // namespace Zandrel
