// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/WorkThreads.h"

#include <QThread>
#include <QThreadPool>

#include <algorithm>

namespace Zandrel {

namespace {

class Pool : public QThreadPool {
public:
    // A save and a picture written aside at the same time run side by side, even on one core.
    Pool() { setMaxThreadCount(std::max(QThread::idealThreadCount(), 2)); }
};

// As long-lived as Qt's own pool: the windows whose work it runs end before it does.
Q_GLOBAL_STATIC(Pool, g_workThreads)

} // namespace

QThreadPool* WorkThreads()
{
    return g_workThreads();
}

} // namespace Zandrel
