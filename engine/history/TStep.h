// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QtGlobal>

namespace Zandrel {

// One change to a project's picture, made already, kept so that it can be taken back and made again.
class TStep {
public:
    virtual ~TStep() = default;
    virtual void Undo() = 0;
    virtual void Redo() = 0;
    // The memory what it keeps takes, which the history's bound counts.
    virtual qint64 Bytes() const = 0;
};

} // namespace Zandrel
