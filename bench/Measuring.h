// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ProcessStatus.h"

#include "platform/Result.h"

#include <QString>

#include <functional>
#include <vector>

namespace Zandrel::Bench {

double Milliseconds(const std::function<void()>& work);
double MedianOf(std::vector<double> times);
// The median of the runs; the preparation before each run is not timed.
double Median(int runs, const std::function<void()>& work, const std::function<void()>& prepare = {});
// The median of the runs of work that may fail, or the first reason it failed for.
Result<double> MedianOfFallible(int runs, const std::function<Status()>& work);

void Report(const char* scenario, double median, double yardstick);
// A line whose work or yardstick failed shows why instead of a ratio.
void Report(const char* scenario, const Result<double>& median, const Result<double>& yardstick);
void Fail(const char* scenario, const QString& reason);
// Lines that could not be measured; the run fails when there is any.
int FailedLines();

qint64 FileBytes(const QString& fileName);

} // namespace Zandrel::Bench
