// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/paint/TTileMementos.h"

#include <algorithm>

namespace Zandrel {

// The smaller revision always goes first, so a change and its undo share one key: asked for from 7
// to 9 or from 9 to 7, both give (part, 7, 9).
TTileMementos::Key TTileMementos::KeyOf(TDocumentPart part, TRevision a, TRevision b)
{
    return {part, std::min(a, b), std::max(a, b)};
}

std::shared_ptr<TTileMementos::Memento> TTileMementos::Find(TDocumentPart part, TRevision a, TRevision b) const
{
    const auto found = m_mementos.find(KeyOf(part, a, b));
    // The map holds weak pointers, so an entry whose step is gone locks to null, just as if it had
    // never been there.
    return found == m_mementos.end() ? nullptr : found->second.lock();
}

std::shared_ptr<TTileMementos::Memento> TTileMementos::Make(TDocumentPart part, TRevision a, TRevision b)
{
    // Expired entries are swept only at the threshold, which then becomes twice what survived, at
    // least 64: with 50 left the next sweep waits for 100 entries, with 10 left for 64.
    if (m_mementos.size() >= m_pruneAt) {
        std::erase_if(m_mementos, [](const auto& item) { return item.second.expired(); });
        m_pruneAt = std::max<std::size_t>(64, 2 * m_mementos.size());
    }
    auto memento = std::make_shared<Memento>();
    m_mementos[KeyOf(part, a, b)] = memento;
    return memento;
}

void TTileMementos::ForgetAll()
{
    // A step may still own its memento, so emptying the map alone would leave the tiles in memory;
    // they are cleared through the shared object first.
    for (auto& item : m_mementos)
        if (const std::shared_ptr<Memento> memento = item.second.lock())
            memento->tiles.clear();
    m_mementos.clear();
}

} // namespace Zandrel
