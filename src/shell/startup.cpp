#include "shell/startup.h"

#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <chrono>
#include <functional>
#include <thread>

#include "store/app_context.h"
#include "store/log.h"
#include "store/store_change.h"
#include "ui/form_registry.h"
#include "ui/message_box.h"

namespace mantivo {
namespace {

constexpr double kSecondsPerDay = 24 * 3600.0;
constexpr qint64 kTimerLeadNs = 4000000;

// Calls `then` once, from the event loop, after the window's first paint has
// been handled, or at once when the window is on screen already (a splash
// shown while no event loop runs is painted before show() returns).
class AfterFirstPaint final : public QObject {
public:
    AfterFirstPaint(QWidget* window, std::function<void()> then) : then_(std::move(then)) {
        const QWindow* handle = window->windowHandle();
        if (handle && handle->isExposed()) {
            QTimer::singleShot(0, this, then_);
        } else {
            window->installEventFilter(this);
        }
    }

    bool eventFilter(QObject* target, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            target->removeEventFilter(this);
            QTimer::singleShot(0, this, then_);
        }
        return false;
    }

private:
    std::function<void()> then_;
};

}  // namespace

void run_startup(AppContext& context, ui::FormRegistry& forms) {
    // Before anything is read: a change that a killed writer (window or
    // command) left half done is finished, or dropped when it was never
    // written whole.
    const Result<bool> opened = open_store(context.dir);
    if (!opened) {
        qCWarning(lcMantivo) << "Start-up: opening the data folder failed:" << opened.error();
        ui::MessageBoxes::error(nullptr, data_folder_unusable_message(opened.error()));
    } else if (*opened) {
        qCWarning(lcMantivo) << "Start-up: finished a change that was interrupted.";
    }
    if (const Result<void> applied = apply_startup_values(context.state, context.dir); !applied) {
        qCWarning(lcMantivo) << "Start-up: settings.dat unreadable, defaults used:"
                             << applied.error();
        ui::MessageBoxes::warning(
            nullptr, QStringLiteral("The settings file settings.dat could not be read. Mantivo "
                                    "uses the standard settings until you save new ones with "
                                    "the Settings button."));
    }

    ui::Form* splash = forms.show(ui::ScreenId::Splash);
    if (!splash) {
        return;
    }
    // One second on screen from here; the time of day starts again from 0 at
    // midnight, which ends the wait as well. The splash is painted when the
    // window system first shows it, within its second, and a single-shot
    // timer ends the wait: no loop keeps repainting it and reading the clock
    // meanwhile. A precise timer: a coarse one may end the wait up to 50 ms
    // late or early.
    const double start = context.clock->seconds_of_day();
    QElapsedTimer since_start;
    since_start.start();
    const double wait = qBound(0.0, std::min(start + 1.0, kSecondsPerDay) - start, 1.0);
    QEventLoop loop;
    // Once the splash is painted, the selection screen is made ready behind
    // it, so that it is on screen at once when the second is over. Its Load
    // still runs after the splash has gone.
    const AfterFirstPaint prepare(splash,
                                  [&forms] { forms.prepare(ui::ScreenId::VehicleSelection); });
    // Qt's timers end a wait in whole milliseconds, and up to about two
    // late: the timer ends the wait a little early and the rest is slept,
    // so that the splash is up for its second and no longer.
    const qint64 wait_ns = qRound64(wait * 1e9);
    const qint64 timer_ns = wait_ns - kTimerLeadNs - since_start.nsecsElapsed();
    QTimer::singleShot(std::chrono::milliseconds(std::max<qint64>(0, timer_ns / 1000000)),
                       Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    const qint64 rest_ns = wait_ns - since_start.nsecsElapsed();
    if (rest_ns > 0) {
        std::this_thread::sleep_for(std::chrono::nanoseconds(rest_ns));
    }
    splash->unload();  // opens the selection screen
}

}  // namespace mantivo
