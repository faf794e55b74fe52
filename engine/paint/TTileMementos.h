// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/document/TDocumentChange.h"
#include "engine/paint/TGlyphLayer.h"

#include <map>
#include <memory>
#include <tuple>

namespace Zandrel {

// What the glyph layers keep of the document's changes: for a change between two
// revisions of a part, the tiles that differ, as they are in whichever revision the
// layer is not in. Undoing or redoing the change exchanges them instead of drawing
// glyphs again. The step that made the change holds each memento; the layers only
// find them while it does.
class TTileMementos {
public:
    struct Memento : TKept {
        TGlyphLayer::Tiles tiles;
        // All the layer's tiles of the other revision, not only those that differ:
        // a change that emptied the part takes them all at once.
        bool whole = false;
        qint64 Bytes() const override { return TGlyphLayer::Bytes(tiles); }
    };

    // The memento between the two revisions, if one is held and still fits the layers.
    std::shared_ptr<Memento> Find(TDocumentPart part, TRevision a, TRevision b) const;
    // A new memento between the two revisions, empty, in place of any other.
    std::shared_ptr<Memento> Make(TDocumentPart part, TRevision a, TRevision b);
    // The layers were drawn again at another scale or over another region: no memento
    // fits them any more, and each lets its tiles go.
    void ForgetAll();

private:
    using Key = std::tuple<TDocumentPart, TRevision, TRevision>;
    static Key KeyOf(TDocumentPart part, TRevision a, TRevision b);

    std::map<Key, std::weak_ptr<Memento>> m_mementos;
    // Past this many, those no step holds any more are dropped.
    std::size_t m_pruneAt = 64;
};

} // namespace Zandrel
