#pragma once

#include "engine/layout/TPath.h"
#include "platform/graphics/Font.h"

#include <QPointF>
#include <QString>

#include <cstdint>
#include <optional>

namespace Zandrel {

// The Letters spacing: glyphs laid along the path a drag draws, set as a line of
// text would be, each anchor as far along the path from the one before as the two
// glyphs' centres are apart on a line (half of each advance and their kerning),
// plus the tracking. However fast the pointer moves, the glyphs are where a slow
// drag over the same path puts them.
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

    TPath m_path;
    double m_tracking = 0.0;
    bool m_released = false;
    // The glyph laid last in this drag, if any, and how far along the path it is.
    std::optional<QString> m_lastText;
    std::optional<Font> m_lastFont;
    double m_lastAlong = 0.0;
};

} // namespace Zandrel
