// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/layout/TGlyphBox.h"

#include "platform/graphics/Graphics.h"

#include <QTransform>

#include <algorithm>
#include <cmath>
#include <optional>

namespace Zandrel {

namespace {

// Positive where the points turn one way, negative the other.
double SignedArea(const QPolygonF& polygon)
{
    double twice = 0.0;
    for (qsizetype i = 0; i < polygon.size(); ++i) {
        const QPointF& a = polygon[i];
        const QPointF& b = polygon[(i + 1) % polygon.size()];
        twice += a.x() * b.y() - b.x() * a.y();
    }
    return twice / 2.0;
}

double Cross(QPointF a, QPointF b, QPointF p)
{
    return (b.x() - a.x()) * (p.y() - a.y()) - (b.y() - a.y()) * (p.x() - a.x());
}

// What of the subject lies on the inner side of each of the convex clip's edges, in turn.
QPolygonF Clipped(QPolygonF subject, const QPolygonF& clip)
{
    // The inner side of every edge is the side the clip's area counts as positive.
    const double winding = SignedArea(clip) < 0.0 ? -1.0 : 1.0;
    for (qsizetype i = 0; i < clip.size() && !subject.isEmpty(); ++i) {
        const QPointF a = clip[i];
        const QPointF b = clip[(i + 1) % clip.size()];
        QPolygonF kept;
        for (qsizetype j = 0; j < subject.size(); ++j) {
            const QPointF p = subject[j];
            const QPointF q = subject[(j + 1) % subject.size()];
            const double sideP = winding * Cross(a, b, p);
            const double sideQ = winding * Cross(a, b, q);
            if (sideP >= 0.0)
                kept << p;
            if ((sideP >= 0.0) != (sideQ >= 0.0))
                kept << p + (q - p) * (sideP / (sideP - sideQ));
        }
        subject = kept;
    }
    return subject;
}

} // namespace

TGlyphBox::TGlyphBox(const QString& text, const Font& font, QPointF anchor, float angle)
{
    // Placed as a laid glyph places its box: centred across by its advance, its
    // line height's whole-pixel half above the anchor.
    const QPointF boxTopLeft(-Advance(text, font) / 2.0, -double(font.GetHeight() / 2));
    const std::optional<QRectF> ink = TextOutlineBounds(text, font, boxTopLeft);
    upright = ink.value_or(QRectF());
    turned = RotationAt(angle, float(anchor.x()), float(anchor.y())).map(QPolygonF(upright.translated(anchor)));
    if (turned.size() > 4)
        turned.removeLast();
}

double SharedArea(const QPolygonF& first, const QPolygonF& second)
{
    if (first.size() < 3 || second.size() < 3 || !first.boundingRect().intersects(second.boundingRect()))
        return 0.0;
    return std::abs(SignedArea(Clipped(first, second)));
}

double SharedAreaOnALine(const QRectF& first, const QRectF& second, double distance)
{
    const QRectF shared = first.intersected(second.translated(distance, 0.0));
    return shared.isValid() ? shared.width() * shared.height() : 0.0;
}

} // namespace Zandrel
