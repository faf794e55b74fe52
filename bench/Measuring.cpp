// SPDX-License-Identifier: GPL-3.0-or-later
#include "Measuring.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstdio>
#include <utility>

namespace Zandrel::Bench {

// Reads nanoseconds and divides by a million, so 2,500,000 ns gives 2.5.
double Milliseconds(const std::function<void()>& work)
{
    QElapsedTimer clock;
    clock.start();
    work();
    return static_cast<double>(clock.nsecsElapsed()) / 1e6;
}

// Sorts its own copy and takes the middle: index 1 of 3, index 10 of 21. An even count gives the
// upper of the two middle times. The list must not be empty.
double MedianOf(std::vector<double> times)
{
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

double Median(int runs, const std::function<void()>& work, const std::function<void()>& prepare)
{
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        if (prepare)
            prepare();
        times.push_back(Milliseconds(work));
    }
    return MedianOf(std::move(times));
}

// A default Status means success, so the test on failed lets only the first error be stored. The
// remaining runs still take place, but their times are discarded.
Result<double> MedianOfFallible(int runs, const std::function<Status()>& work)
{
    Status failed;
    const double median = Median(runs, [&] {
        if (Status done = work(); !done && failed)
            failed = done;
    });
    if (!failed)
        return failed.GetError();
    return median;
}

// A ratio below 1 means the work was faster than its yardstick.
void Report(const char* scenario, double median, double yardstick)
{
    std::printf("%s median_ms=%.3f yardstick_ms=%.3f ratio=%.4f\n", scenario, median, yardstick, median / yardstick);
    std::fflush(stdout);
}

namespace {
// Raised only by Fail, and read through FailedLines.
int failedLines = 0;
} // namespace

void Fail(const char* scenario, const QString& reason)
{
    std::printf("%s FAILED %s\n", scenario, qPrintable(reason));
    std::fflush(stdout);
    ++failedLines;
}

int FailedLines()
{
    return failedLines;
}

// When both failed, only the work's reason is printed, and the line counts once.
void Report(const char* scenario, const Result<double>& median, const Result<double>& yardstick)
{
    if (!median)
        Fail(scenario, median.ErrorMessage());
    else if (!yardstick)
        Fail(scenario, QStringLiteral("yardstick: ") + yardstick.ErrorMessage());
    else
        Report(scenario, median.Value(), yardstick.Value());
}

qint64 FileBytes(const QString& fileName)
{
    return QFileInfo(fileName).size();
}

} // namespace Zandrel::Bench
