// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/history/THistory.h"

#include <QUndoCommand>

#include <utility>
#include <vector>

namespace Zandrel {

namespace {

// A step on the stack. The stack asks for the step when it is pushed, but it was made already.
// What the step keeps changes only when it is done, undone or redone (or, for the
// newest, while a drag grows it), so its size is counted then, not at every bound
// check: counting every kept tile of every step at each step grew with the square
// of the steps.
class StepCommand : public QUndoCommand {
public:
    StepCommand(std::shared_ptr<TStep> step, const QString& name)
        : QUndoCommand(name), m_step(std::move(step)), m_bytes(m_step->Bytes())
    {
    }
    StepCommand(std::shared_ptr<TStep> step, const QString& name, qint64 bytes)
        : QUndoCommand(name), m_step(std::move(step)), m_bytes(bytes)
    {
    }

    void undo() override
    {
        m_step->Undo();
        m_bytes = m_step->Bytes();
    }
    void redo() override
    {
        if (std::exchange(m_pushing, false))
            return;
        m_step->Redo();
        m_bytes = m_step->Bytes();
    }
    const std::shared_ptr<TStep>& Step() const { return m_step; }
    qint64 Bytes(bool newest) const { return newest ? m_step->Bytes() : m_bytes; }

private:
    std::shared_ptr<TStep> m_step;
    qint64 m_bytes;
    bool m_pushing = true;
};

const StepCommand& CommandAt(const QUndoStack& stack, int index)
{
    return *static_cast<const StepCommand*>(stack.command(index));
}

} // namespace

void THistory::Record(std::shared_ptr<TStep> step, const QString& name)
{
    m_stack.push(new StepCommand(std::move(step), name));
    KeepWithinBound();
}

void THistory::KeepWithinBound()
{
    if (m_stack.index() != m_stack.count())
        return;
    qint64 kept = 0;
    int oldestKept = m_stack.count();
    while (oldestKept > 0) {
        const qint64 bytes = CommandAt(m_stack, oldestKept - 1).Bytes(oldestKept == m_stack.count());
        if (oldestKept < m_stack.count() && kept + bytes > m_maxBytes)
            break;
        kept += bytes;
        --oldestKept;
    }
    if (oldestKept == 0)
        return;
    // QUndoStack cannot drop its oldest commands, so it is filled again with the newer ones.
    const bool clean = m_stack.isClean();
    // The list is kept from one refill to the next: a fresh one, a large block made
    // while many small ones were just freed, made the allocator tidy its free lists
    // for milliseconds.
    std::vector<Refilled>& newer = m_refill;
    for (int i = oldestKept; i < m_stack.count(); ++i)
        newer.push_back({CommandAt(m_stack, i).Step(), m_stack.text(i), CommandAt(m_stack, i).Bytes(false)});
    m_stack.clear();
    for (Refilled& command : newer)
        m_stack.push(new StepCommand(std::move(command.step), command.name, command.bytes));
    newer.clear();
    // A saved state among the forgotten steps can no longer be reached.
    if (clean)
        m_stack.setClean();
    else
        m_stack.resetClean();
}

qint64 THistory::Bytes() const
{
    qint64 bytes = 0;
    for (int i = 0; i < m_stack.count(); ++i)
        bytes += CommandAt(m_stack, i).Bytes(i == m_stack.count() - 1);
    return bytes;
}

} // namespace Zandrel
