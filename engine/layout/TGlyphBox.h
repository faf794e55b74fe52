// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/graphics/Font.h"

#include <QPointF>
#include <QPolygonF>
#include <QRectF>
#include <QString>

namespace Zandrel {

// Where a glyph laid at an anchor can put ink: the upright box of its outline
// about the anchor, and that box turned as the glyph is, in canvas coordinates.
struct TGlyphBox {
    TGlyphBox(const QString& text, const Font& font, QPointF anchor, float angle);

    QRectF upright;
    QPolygonF turned;
};

// The area two convex quadrilaterals share.
double SharedArea(const QPolygonF& first, const QPolygonF& second);

// The area two glyphs' upright boxes share when set on one line, their anchors the
// distance apart: what neighbours on a straight path overlap by their kerning and tracking.
double SharedAreaOnALine(const QRectF& first, const QRectF& second, double distance);

} // namespace Zandrel
