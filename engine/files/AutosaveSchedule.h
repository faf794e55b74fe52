// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QtGlobal>

#include <optional>

namespace Zandrel {

// When a picture with changes that are not saved is written aside: once the changes
// pause for two seconds, and at least every thirty seconds (or the shorter period
// given) while they go on, so that a crash loses little. One write at a time; one
// that failed is tried again ten seconds later. Times are milliseconds on any steady clock.
class AutosaveSchedule {
public:
    static constexpr qint64 kPauseMs = 2000;
    static constexpr qint64 kLongestMs = 30000;
    static constexpr qint64 kRetryMs = 10000;

    explicit AutosaveSchedule(qint64 longestMs = kLongestMs) : m_longestMs(longestMs) {}

    // The picture changed.
    void Changed(qint64 now);
    // Nothing is left to write: the picture is as it was saved.
    void Clean();
    // A write of the picture as it is now begins.
    void Started();
    // The write that began last ended, written or failed.
    void Finished(bool written, qint64 now);

    bool IsWriting() const { return m_writing; }
    // When the next write is due (it may be past), or nothing while none is due or one is running.
    std::optional<qint64> Due() const;

private:
    qint64 m_longestMs;
    // The first change that no write has begun to keep, and the last change.
    std::optional<qint64> m_firstUnwritten;
    qint64 m_lastChange = 0;
    // The first change the running write keeps.
    std::optional<qint64> m_firstInWrite;
    bool m_writing = false;
    qint64 m_notBefore = 0;
};

} // namespace Zandrel
