// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/LongWork.h"

#include <QApplication>
#include <QEvent>
#include <QEventLoop>
#include <QFutureWatcher>
#include <QProgressDialog>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <cmath>
#include <mutex>

namespace Zandrel {

namespace {

constexpr int kSteps = 1000;
// Work over sooner shows no dialog at all.
constexpr int kShownAfterMs = 500;
constexpr int kUpdateMs = 50;

std::mutex g_toldMutex;
std::function<void(double)> g_told;

// Sets aside the user's input to every window but the dialog while the work runs:
// nothing the work reads changes under it, and no command starts in the middle of
// another. Windows still paint and timers still run.
class InputSetAside : public QObject {
public:
    explicit InputSetAside(const QWidget& dialog) : m_dialog(dialog) { qApp->installEventFilter(this); }
    ~InputSetAside() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!IsInput(*event) || qobject_cast<QWindow*>(watched) != nullptr)
            return false;
        const auto* widget = qobject_cast<QWidget*>(watched);
        if (widget != nullptr && (widget == &m_dialog || m_dialog.isAncestorOf(widget)))
            return false;
        event->ignore();
        return true;
    }

private:
    static bool IsInput(const QEvent& event)
    {
        switch (event.type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::Wheel:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::Shortcut:
        case QEvent::TabletPress:
        case QEvent::TabletMove:
        case QEvent::TabletRelease:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::ContextMenu:
        case QEvent::DragEnter:
        case QEvent::DragMove:
        case QEvent::Drop:
            return true;
        case QEvent::Close:
            return event.spontaneous();
        default:
            return false;
        }
    }

    const QWidget& m_dialog;
};

} // namespace

LongWork::LongWork(QWidget* window, QString label) : m_window(window), m_label(std::move(label)) {}

void LongWork::SetToldForTesting(std::function<void(double done)> told)
{
    const std::lock_guard lock(g_toldMutex);
    g_told = std::move(told);
}

bool LongWork::WindowShown() const
{
    return m_window->isVisible();
}

Progress LongWork::Told() const
{
    return [state = m_state](double done) {
        state->steps.store(int(std::lround(std::clamp(done, 0.0, 1.0) * kSteps)));
        std::function<void(double)> told;
        {
            const std::lock_guard lock(g_toldMutex);
            told = g_told;
        }
        if (told)
            told(done);
        return !state->cancelled.load();
    };
}

void LongWork::Wait(const QFuture<void>& work)
{
    const BusyCursor busy;
    QProgressDialog dialog(m_label, tr("Cancel"), 0, kSteps, m_window);
    dialog.setWindowTitle(tr("Zandrel"));
    dialog.setWindowModality(Qt::WindowModal);
    dialog.setAutoClose(false);
    dialog.setAutoReset(false);
    dialog.setMinimumDuration(kShownAfterMs);
    const InputSetAside setAside(dialog);
    QObject::connect(&dialog, &QProgressDialog::canceled, [state = m_state] { state->cancelled.store(true); });

    QEventLoop loop;
    QFutureWatcher<void> watcher;
    QObject::connect(&watcher, &QFutureWatcher<void>::finished, &loop, &QEventLoop::quit);
    // Told its least value, the dialog starts counting the time to its showing; told
    // it again, it would start again. Told more before then, it would show as soon as
    // it guessed the work to be long: it is told nothing more until it shows.
    dialog.setValue(0);
    QTimer updates;
    QObject::connect(&updates, &QTimer::timeout, &dialog, [this, &dialog] {
        const int steps = m_state->steps.load();
        if (dialog.isVisible() && !dialog.wasCanceled() && steps != dialog.value())
            dialog.setValue(steps);
    });
    updates.start(kUpdateMs);
    watcher.setFuture(work);
    if (!work.isFinished())
        loop.exec();
}

} // namespace Zandrel
