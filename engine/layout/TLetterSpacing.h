// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/layout/TGlyphBox.h"
#include "engine/layout/TPath.h"
#include "platform/graphics/Font.h"

#include <QPointF>
#include <QString>

#include <cstdint>
#include <deque>
#include <optional>

namespace Zandrel {

// The Letters spacing: glyphs laid along the path a drag draws, set as a line of
// text would be, each anchor as far along the path from the one before as the two
// glyphs' centres are apart on a line (half of each advance and their kerning),
// plus the tracking. However fast the pointer moves, the glyphs are where a slow
// drag over the same path puts them. Where the path turns so tightly that a glyph
// would lie on its neighbours more than on a straight line, it moves on along the
// path until it is clear of them.
class TLetterSpacing {
public:
    // Where a glyph goes and how it is turned: the path's direction over its own advance.
    struct Placement {
        QPointF anchor;
        float angle;
        // How far along the path the anchor is.
        double along;
    };
    // Anchors are never closer than this along the path, however negative the tracking.
    static constexpr double kMinStep = 1.0;
    // How much of the path behind the last glyph is kept for the next glyph's
    // direction: more than half the advance of the largest glyph.
    static constexpr double kKeptBehind = 16384.0;
    // How many of the glyphs laid last a new glyph keeps clear of.
    static constexpr std::size_t kNeighbours = 3;
    // What a glyph's ink box may share with a neighbour's beyond what they share on
    // a straight line, as a part of the smaller box.
    static constexpr double kSharedTolerance = 0.01;
    // A glyph moves on at most this many times its advance and line height from
    // where the spacing puts it, and then lies where it is.
    static constexpr double kFarthestMove = 4.0;

    // A drag starts a path at the press point; its first glyph is centred there.
    void Start(QPointF at, std::int32_t tracking, std::int32_t smoothing);
    void MoveTo(QPointF at) { m_path.MoveTo(at); }
    // From the release on, a glyph goes wherever its anchor is on the path, even if its far side is not.
    void Release(QPointF at);
    // Where the next glyph, of the text in the font, goes once the path is long
    // enough to fix its place and direction: past its far side while the drag goes on.
    std::optional<Placement> Next(const QString& text, const Font& font) const;
    // The glyph was laid where Next said.
    void Laid(const QString& text, const Font& font, const Placement& placement);

private:
    // How far along the path the next glyph's anchor is.
    double NextAlong(const QString& text, const Font& font) const;
    // Whether a glyph of the box placed along the path leaves its neighbours as
    // clear as a straight line would.
    bool IsClear(const TGlyphBox& box, double along) const;

    TPath m_path;
    double m_tracking = 0.0;
    bool m_released = false;
    // The glyph laid last in this drag, if any, and how far along the path it is.
    std::optional<QString> m_lastText;
    std::optional<Font> m_lastFont;
    double m_lastAlong = 0.0;
    struct Neighbour {
        TGlyphBox box;
        double along;
    };
    // The glyphs laid last in this drag, the newest last.
    std::deque<Neighbour> m_neighbours;
};

} // namespace Zandrel
