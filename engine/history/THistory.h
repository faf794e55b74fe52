// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "engine/history/TStep.h"

#include <QString>
#include <QUndoStack>

#include <memory>
#include <utility>
#include <vector>

namespace Zandrel {

// The steps that can be undone and redone, on a QUndoStack. The pixels the steps
// keep stay under a bound: past it, the oldest steps are forgotten first. The
// newest step is always kept, however large, so that it can be undone.
class THistory {
public:
    static constexpr qint64 kMaxBytes = qint64(256) * 1024 * 1024;

    // The bound on the kept pixels; kMaxBytes unless set.
    void SetMaxBytes(qint64 bytes) { m_maxBytes = bytes; }
    QUndoStack* Stack() { return &m_stack; }
    const QUndoStack* Stack() const { return &m_stack; }
    // Adds a step that was just made, under the name its "Undo" item shows.
    void Record(std::shared_ptr<TStep> step, const QString& name);
    // Forgets the oldest steps while the kept pixels are over the bound. Steps that
    // can be redone are never forgotten, so nothing happens while there are any.
    void KeepWithinBound();
    qint64 Bytes() const;

private:
    QUndoStack m_stack;
    qint64 m_maxBytes = kMaxBytes;
    struct Refilled {
        std::shared_ptr<TStep> step;
        QString name;
        qint64 bytes;
    };
    std::vector<Refilled> m_refill;
};

} // namespace Zandrel
