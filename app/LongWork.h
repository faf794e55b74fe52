// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/WorkThreads.h"
#include "platform/Progress.h"
#include "platform/widgets/BusyCursor.h"

#include <QCoreApplication>
#include <QFuture>
#include <QString>
#include <QtConcurrent/QtConcurrentRun>

#include <atomic>
#include <functional>
#include <memory>

class QWidget;

namespace Zandrel {

// Work that may take a while, done on another thread while the window waits in an
// event loop of its own: the program's input is set aside meanwhile, and after half
// a second a dialog shows how far the work has got, with Cancel, which tells the
// work to stop. The work must touch nothing the window may change; while it runs the
// window only paints. Before the window is shown the work is done at once, under the
// wait cursor.
class LongWork {
    Q_DECLARE_TR_FUNCTIONS(LongWork)
public:
    // What the dialog says is being done.
    LongWork(QWidget* window, QString label);

    template <typename Work>
    auto Run(Work&& work)
    {
        if (!WindowShown()) {
            const BusyCursor busy;
            return work(Progress());
        }
        auto future = QtConcurrent::run(WorkThreads(), [&work, told = Told()] { return work(told); });
        Wait(QFuture<void>(future));
        return future.takeResult();
    }

    // Called on the working thread at each report, before the work learns whether to
    // go on: a test holds the work there to see the dialog. Empty, nothing is called.
    static void SetToldForTesting(std::function<void(double done)> told);

private:
    struct State {
        std::atomic<int> steps{0};
        std::atomic<bool> cancelled{false};
    };
    bool WindowShown() const;
    Progress Told() const;
    void Wait(const QFuture<void>& work);

    QWidget* const m_window;
    const QString m_label;
    const std::shared_ptr<State> m_state = std::make_shared<State>();
};

} // namespace Zandrel
