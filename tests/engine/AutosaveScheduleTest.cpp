// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/files/AutosaveSchedule.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace Zandrel {
namespace {

// What happens at a time, and when a write is due after it.
struct Event {
    enum Kind { Change, Clean, Start, Written, Failed } kind;
    // In milliseconds. For Clean it serves only the failure message, as the schedule takes no time
    // there.
    qint64 at;
    // Empty when no write is due, as while a write runs or when nothing is left to save.
    std::optional<qint64> due;
};

// An ASSERT that fails here returns from this function alone, so the scenarios after it in the
// test still run.
void Play(const char* name, const std::vector<Event>& events)
{
    AutosaveSchedule schedule;
    for (const Event& event : events) {
        switch (event.kind) {
        case Event::Change:
            schedule.Changed(event.at);
            break;
        case Event::Clean:
            schedule.Clean();
            break;
        case Event::Start:
            // A write may begin late but not early. An empty due time fails here too, before it
            // could be read.
            ASSERT_TRUE(schedule.Due() && *schedule.Due() <= event.at) << name << ": not due at " << event.at;
            schedule.Started();
            break;
        case Event::Written:
        case Event::Failed:
            schedule.Finished(event.kind == Event::Written, event.at);
            break;
        }
        EXPECT_EQ(schedule.Due(), event.due) << name << ", after the event at " << event.at;
    }
}

TEST(AutosaveSchedule, WritesWhenChangesPauseAndAtLeastEveryThirtySeconds)
{
    using E = Event;
    Play("nothing changed", {{E::Clean, 0, std::nullopt}});
    // The pause is 2000 ms: a change at 1000 makes the write due at 3000.
    Play("a change, then a pause",
        {{E::Change, 1000, 3000}, {E::Start, 3000, std::nullopt}, {E::Written, 3400, std::nullopt}});
    Play("each change puts the write off", {{E::Change, 0, 2000}, {E::Change, 1500, 3500}, {E::Change, 3000, 5000}});
    // Changes every second never pause: the write comes thirty seconds after the first.
    std::vector<Event> busy;
    // The due time follows each change until the one at 28000 gives 30000, then stays there. No
    // Start is played, so it remains 30000 even for the change at 40000.
    for (qint64 t = 0; t <= 40000; t += 1000)
        busy.push_back({E::Change, t, std::min(t + 2000, qint64(30000))});
    Play("changes that go on", busy);
    // The pause counts from the change, not from the end of the write: 2500 + 2000 = 4500,
    // although the write ended at 2600.
    Play("changes while a write runs are kept for the next",
        {{E::Change, 0, 2000},
         {E::Start, 2000, std::nullopt},
         {E::Change, 2500, std::nullopt},
         {E::Written, 2600, 4500}});
    // A change after a failure replaces the retry time with its own pause: 13000 gives 15000, and
    // 26000 gives 28000, still under the limit of 30000 counted from the first change at 0.
    Play("a failed write is tried again ten seconds later, keeping its age",
        {{E::Change, 0, 2000},
         {E::Start, 2000, std::nullopt},
         {E::Failed, 2100, 12100},
         {E::Change, 13000, 15000},
         {E::Start, 15000, std::nullopt},
         {E::Failed, 15100, 25100},
         {E::Change, 26000, 28000}});
    Play("saving leaves nothing to write", {{E::Change, 0, 2000}, {E::Clean, 500, std::nullopt}});
    // A save made during the write leaves nothing to retry, so the failure at 2200 sets no new
    // time.
    Play("saved during a write", {{E::Change, 0, 2000}, {E::Start, 2000, std::nullopt}, {E::Clean, 2100, std::nullopt},
                                 {E::Failed, 2200, std::nullopt}});
}

// A drag that goes on changing the picture, each glyph a change, with each write
// begun as soon as it is due: no change waits longer than the period for a write
// to begin keeping it, and the drag's last change is written once changes pause.
TEST(AutosaveSchedule, ALongDragIsWrittenWhileItGoesOn)
{
    struct Drag {
        qint64 periodMs;
        qint64 everyMs;
        qint64 writeMs;
    };
    // In turn: a short write, a write long enough for many changes to gather behind it, changes
    // that come just before each pause would end, and a shorter period.
    const Drag drags[] = {
        {AutosaveSchedule::kLongestMs, 16, 300},
        {AutosaveSchedule::kLongestMs, 16, 5000},
        {AutosaveSchedule::kLongestMs, AutosaveSchedule::kPauseMs - 100, 300},
        {3000, 16, 300},
    };
    constexpr qint64 kDragMs = 100000;
    for (const Drag& drag : drags) {
        AutosaveSchedule schedule(drag.periodMs);
        // The changes no write has begun to keep, the oldest first.
        std::vector<qint64> unkept;
        bool writing = false;
        qint64 writeEnds = 0;
        std::vector<qint64> writes;
        // One step is one millisecond, so no end of a write is stepped over. The extra 10000 leave
        // time for the last pause and write.
        for (qint64 t = 0; t <= kDragMs + 10000; ++t) {
            if (writing && writeEnds == t) {
                schedule.Finished(true, t);
                writing = false;
            }
            // The change is noted before the due time is asked for, so a write beginning at this
            // same millisecond covers it.
            if (t <= kDragMs && t % drag.everyMs == 0) {
                schedule.Changed(t);
                unkept.push_back(t);
            }
            if (const std::optional<qint64> due = schedule.Due(); due && *due <= t) {
                ASSERT_FALSE(writing) << "one write at a time";
                ASSERT_FALSE(unkept.empty()) << "a write with nothing new, at " << t;
                EXPECT_LE(t - unkept.front(), drag.periodMs)
                    << "period " << drag.periodMs << ", change every " << drag.everyMs << ", at " << t;
                schedule.Started();
                writes.push_back(t);
                // Emptied when the write begins, not when it ends: later changes belong to the
                // next write and age from their own times.
                unkept.clear();
                writing = true;
                writeEnds = t + drag.writeMs;
            }
        }
        ASSERT_FALSE(writes.empty());
        EXPECT_TRUE(unkept.empty()) << "every change written, period " << drag.periodMs;
        const qint64 lastChange = kDragMs - kDragMs % drag.everyMs;
        // A floor on the count: a period of 3000 with writes of 300 ms asks for at least 100000 /
        // 3300 = 30 writes.
        EXPECT_GE(writes.size(), std::size_t(kDragMs / (drag.periodMs + drag.writeMs))) << drag.periodMs;
        EXPECT_EQ(writes.back(), lastChange + AutosaveSchedule::kPauseMs) << "period " << drag.periodMs << ", write "
                                                                         << drag.writeMs;
    }
}

} // namespace
} // namespace Zandrel
