// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/files/AutosaveSchedule.h"

#include <algorithm>
#include <utility>

namespace Zandrel {

void AutosaveSchedule::Changed(qint64 now)
{
    if (!m_firstUnwritten)
        m_firstUnwritten = now;
    m_lastChange = now;
}

void AutosaveSchedule::Clean()
{
    m_firstUnwritten.reset();
    m_firstInWrite.reset();
}

void AutosaveSchedule::Started()
{
    m_writing = true;
    m_firstInWrite = std::exchange(m_firstUnwritten, std::nullopt);
}

void AutosaveSchedule::Finished(bool written, qint64 now)
{
    m_writing = false;
    if (!written && m_firstInWrite) {
        // What the failed write held is still to be written, and was waiting since its first change.
        m_firstUnwritten = std::min(*m_firstInWrite, m_firstUnwritten.value_or(*m_firstInWrite));
        m_notBefore = now + kRetryMs;
    }
    m_firstInWrite.reset();
}

std::optional<qint64> AutosaveSchedule::Due() const
{
    if (m_writing || !m_firstUnwritten)
        return std::nullopt;
    return std::max(std::min(m_lastChange + kPauseMs, *m_firstUnwritten + m_longestMs), m_notBefore);
}

} // namespace Zandrel
