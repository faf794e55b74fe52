// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QRect>
#include <QtGlobal>

#include <cstdint>
#include <memory>

namespace Zandrel {

// Names a state of a part of the document. A change moves a part to a revision
// never given before; undoing it moves the part back to the revision it had, so
// that whoever listens can tell a state it saw already.
using TRevision = std::uint64_t;

// The parts of a layer that change apart: its pixels, the stroke being drawn and the finished strokes.
enum class TDocumentPart { Pixels, Pending, Finished };

struct TDocumentChange {
    enum class Kind {
        // What the part held is all still there, and more was added after it.
        Grown,
        // A glyph that laying may still re-aim was turned: nothing else changed.
        Turned,
        // Anything else, within the area.
        Replaced,
    };
    int layer = 0;
    TDocumentPart part = TDocumentPart::Pixels;
    Kind kind = Kind::Replaced;
    // Canvas coordinates: where the part differs, before and after.
    QRect area;
    TRevision from = 0;
    TRevision to = 0;
};

// What a listener keeps so that a change can be undone and redone without its work
// being done again. The step that made the change holds it, and the history's bound
// counts it; it is let go with the step.
class TKept {
public:
    virtual ~TKept() = default;
    virtual qint64 Bytes() const = 0;
};
using TKeptHandle = std::shared_ptr<TKept>;

// Hears of every change to the document, before and after it is made.
class TDocumentListener {
public:
    virtual ~TDocumentListener() = default;
    virtual void Changing(TDocumentPart part) = 0;
    // May give what it kept for the change.
    virtual TKeptHandle Changed(const TDocumentChange& change) = 0;
};

} // namespace Zandrel
