// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QRect>

#include <vector>

namespace Zandrel {

// Copies of some areas of a canvas, to be put back byte for byte.
class TCanvasPatches {
public:
    // Copies the areas, each clipped to the canvas.
    void Capture(const QImage& canvas, const std::vector<QRect>& areas);
    // Puts the copies back into the canvas and keeps what was there instead:
    // exchanging twice gives back what was there.
    void Exchange(QImage& canvas);
    qint64 Bytes() const;

private:
    struct Patch {
        QRect area;
        QImage pixels;
    };

    std::vector<Patch> m_patches;
};

} // namespace Zandrel
