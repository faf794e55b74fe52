// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Result.h"

#include <QCoreApplication>

#include <functional>

namespace Zandrel {

// How far long work has got, from 0 to 1, told from whichever thread does the work
// at bounded intervals; the answer is whether to go on. Empty, nobody asks.
using Progress = std::function<bool(double done)>;

// Whether the work goes on, having told how far it has got.
inline bool GoOn(const Progress& progress, double done)
{
    return !progress || progress(done);
}

// The part of the whole from |from| to |to|, told as if it were all of it.
inline Progress PartOf(const Progress& whole, double from, double to)
{
    if (!whole)
        return {};
    return [whole, from, to](double done) { return whole(from + (to - from) * done); };
}

// Work stopped because it was told to: nothing was changed.
inline Error Cancelled()
{
    return Error{QCoreApplication::translate("Progress", "it was cancelled."), false, true};
}

} // namespace Zandrel
