// SPDX-License-Identifier: GPL-3.0-or-later
#include "Desktop.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <optional>
#include <vector>

namespace Zandrel {
namespace {

using namespace Testing;

// The longest wait between writes aside, shortened for these runs.
constexpr qint64 kPeriodMs = 3000;
// What a loaded machine may add: the program handling the pointer late, a write taking its time.
constexpr qint64 kSlackMs = 2000;

// A point of the drag and when the test sent it, since the press.
struct Move {
    QPoint at;
    qint64 sentMs;
};

// The drag's way over the canvas, in moves of this many pixels: rows back and forth,
// 40 pixels apart, that never cross, so that each glyph's place tells which move laid it.
constexpr int kStep = 6;
QPoint AlongRows(int step)
{
    constexpr int kRow = 600;
    const int travelled = step * kStep;
    const int row = travelled / kRow;
    const int along = travelled % kRow;
    return QPoint(40 + (row % 2 == 0 ? along : kRow - along), 40 + 40 * row);
}

// The glyphs of the pending stroke in the picture written aside, as canvas points.
std::optional<std::vector<QPoint>> GlyphsAside(const QString& dataHome)
{
    const QStringList files = Autosaves(dataHome);
    if (files.isEmpty())
        return std::nullopt;
    std::vector<QPoint> glyphs;
    for (const QJsonValue glyph : ProjectJson(files.front()).value(QStringLiteral("pending")).toArray())
        glyphs.emplace_back(glyph[1].toInt(), glyph[2].toInt());
    return glyphs;
}

QDateTime WrittenAside(const QString& dataHome)
{
    const QStringList files = Autosaves(dataHome);
    return files.isEmpty() ? QDateTime() : QFileInfo(files.front()).lastModified();
}

// A long drag, and what the program had written aside when it was killed.
class LongDrag {
public:
    LongDrag() : m_session(m_folder.path(), {}, m_data.path(), {{"ZANDREL_AUTOSAVE_PERIOD_MS", QString::number(kPeriodMs)}})
    {
    }

    bool Start() { return m_session.Start(); }

    // Presses, then moves along the rows until the condition holds (it is given how
    // long the drag has gone on and how often the file aside changed), at most for the time given.
    bool DragUntil(const std::function<bool(qint64 elapsedMs, int writes)>& done, qint64 longestMs)
    {
        const QString window = QString::number(m_session.form);
        auto moveTo = [&](QPoint canvasPoint) {
            const QPoint at = m_session.canvas + canvasPoint;
            Desktop::Xdotool({"mousemove", "--window", window, QString::number(at.x()), QString::number(at.y())});
        };
        moveTo(AlongRows(0));
        Desktop::Xdotool({"mousedown", "1"});
        m_clock.start();
        m_moves.push_back({AlongRows(0), 0});
        QDateTime written;
        while (!done(m_clock.elapsed(), m_writes) && m_clock.elapsed() < longestMs) {
            const QPoint next = AlongRows(int(m_moves.size()));
            moveTo(next);
            m_moves.push_back({next, m_clock.elapsed()});
            QThread::msleep(15);
            if (m_moves.size() % 4 == 0) {
                const QDateTime now = WrittenAside(m_data.path());
                if (now.isValid() && now != written)
                    ++m_writes;
                written = now;
            }
        }
        return done(m_clock.elapsed(), m_writes);
    }

    void Release() { Desktop::Xdotool({"mouseup", "1"}); }

    // Waits until the picture aside is written again after the release.
    bool WaitForAWriteAfterTheRelease(qint64 longestMs)
    {
        const QDateTime released = QDateTime::currentDateTime();
        QElapsedTimer waited;
        waited.start();
        while (WrittenAside(m_data.path()) <= released && waited.elapsed() < longestMs)
            QThread::msleep(100);
        return WrittenAside(m_data.path()) > released;
    }

    // What the picture aside holds of the drag once the program is killed.
    struct Kept {
        // How much of the drag it misses, in milliseconds of the drag and in pixels along its way.
        qint64 lostMs = 0;
        int lostPixels = 0;
        // The longest gap between two of its glyphs along the drag's way.
        int widestGap = 0;
    };
    // Kills the program; nothing when the picture aside holds a glyph the drag did not lay.
    std::optional<Kept> KillAndMeasure(const char* moment)
    {
        const qint64 killedMs = m_clock.elapsed();
        m_session.zandrel.Kill();
        // The server still holds the button down, which the next program would never see pressed.
        Release();
        const std::optional<std::vector<QPoint>> glyphs = GlyphsAside(m_data.path());
        const int travelled = int(m_moves.size() - 1) * kStep;
        if (!glyphs || glyphs->empty()) {
            std::printf("%s: killed %.1f s into the drag, nothing aside\n", moment, killedMs / 1000.0);
            return Kept{killedMs, travelled, 0};
        }
        Kept kept;
        std::optional<std::size_t> last;
        for (const QPoint& glyph : *glyphs) {
            const std::optional<std::size_t> laidBy = MoveAt(glyph);
            if (!laidBy)
                return std::nullopt;
            if (last)
                kept.widestGap = std::max(kept.widestGap, int(*laidBy - *last) * kStep);
            last = laidBy;
        }
        kept.lostMs = killedMs - m_moves[*last].sentMs;
        kept.lostPixels = travelled - int(*last) * kStep;
        std::printf("%s: killed %.1f s into the drag, %zu glyphs aside, the drag up to %.1f s (%d of %d pixels), "
                    "%d writes seen during the drag\n",
                    moment, killedMs / 1000.0, glyphs->size(), m_moves[*last].sentMs / 1000.0, travelled - kept.lostPixels,
                    travelled, m_writes);
        return kept;
    }

private:
    QTemporaryDir m_folder;
    QTemporaryDir m_data;
    Session m_session;
    // The move that went to the glyph's place.
    std::optional<std::size_t> MoveAt(QPoint glyph) const
    {
        for (std::size_t i = 0; i < m_moves.size(); ++i)
            if ((m_moves[i].at - glyph).manhattanLength() <= 2)
                return i;
        return std::nullopt;
    }

    QElapsedTimer m_clock;
    std::vector<Move> m_moves;
    int m_writes = 0;
};

// A drag that goes on is written aside while it goes on, at least once a period: a
// crash at any moment loses at most the last period of it. Its end is written aside
// once the pointer rests.
TEST(AutosaveE2e, ALongDragLosesAtMostTheLastPeriod)
{
    struct Case {
        const char* moment;
        std::function<bool(qint64, int)> kill;
    };
    const Case cases[] = {
        {"just before a write is due", [](qint64 elapsedMs, int) { return elapsedMs >= 3 * kPeriodMs - 500; }},
        {"after the third write", [](qint64, int writes) { return writes >= 3; }},
    };
    for (const Case& c : cases) {
        LongDrag drag;
        ASSERT_TRUE(drag.Start()) << c.moment;
        EXPECT_TRUE(drag.DragUntil(c.kill, 5 * kPeriodMs + kSlackMs)) << c.moment;
        const std::optional<LongDrag::Kept> kept = drag.KillAndMeasure(c.moment);
        ASSERT_TRUE(kept) << c.moment << ": a glyph aside where the drag did not go";
        EXPECT_LE(kept->lostMs, kPeriodMs + kSlackMs) << c.moment;
    }

    LongDrag drag;
    ASSERT_TRUE(drag.Start());
    drag.DragUntil([](qint64 elapsedMs, int) { return elapsedMs >= kPeriodMs + 1500; }, 60000);
    drag.Release();
    // Due once the pointer has rested a moment, and within the period in any case.
    EXPECT_TRUE(drag.WaitForAWriteAfterTheRelease(kPeriodMs + kSlackMs))
        << "the drag's end is written aside";
    const std::optional<LongDrag::Kept> kept = drag.KillAndMeasure("after the release");
    ASSERT_TRUE(kept);
    // The last moves may have gone less far than a glyph's spacing: they laid nothing.
    EXPECT_LE(kept->lostPixels, kept->widestGap) << "every glyph the drag laid";
}

} // namespace
} // namespace Zandrel
