#pragma once

// Start-up timing for the benchmarks. A program run with MANTIVO_STARTUP_PROBE
// set writes, once the window it watches is first on screen and painted, the
// time of the system's monotonic clock in nanoseconds to standard output and
// ends at once. The benchmark that started it took the same clock before the
// start, so the difference is the whole start-up: loading, Qt's start, the
// program's own work and the first paint. Used by the program for its
// selection screen and by the benchmarks' bare Qt program for its window, so
// both are timed to the same point. Qt only, header only: the bare program
// links nothing of Mantivo.
#include <unistd.h>
#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QWindow>
#include <cstdio>
#include <ctime>
#include <functional>

namespace mantivo::startup_probe {

inline bool wanted() {
    return !qEnvironmentVariableIsEmpty("MANTIVO_STARTUP_PROBE");
}

inline long long monotonic_ns() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

// Watches every window's Expose; when `is_watched` says the window is the one,
// the time is written after the event has been handled (the window's first
// paint happens while its Expose is handled).
class FirstShown final : public QObject {
public:
    FirstShown(std::function<bool(const QWindow*)> is_watched, std::function<void()> at_exit)
        : is_watched_(std::move(is_watched)), at_exit_(std::move(at_exit)) {}

    bool eventFilter(QObject* target, QEvent* event) override {
        if (event->type() == QEvent::Expose) {
            if (auto* window = qobject_cast<QWindow*>(target); window && is_watched_(window)) {
                QTimer::singleShot(0, window, [this, window] {
                    if (window->isExposed()) {
                        std::printf("%lld\n", monotonic_ns());
                        std::fflush(stdout);
                        // Nothing after the first paint is timed, so nothing
                        // is torn down or saved, but for what the program
                        // asks for (which the next start would otherwise
                        // find left behind).
                        if (at_exit_) {
                            at_exit_();
                        }
                        ::_exit(0);
                    }
                });
            }
        }
        return false;
    }

private:
    std::function<bool(const QWindow*)> is_watched_;
    std::function<void()> at_exit_;
};

// Installs the probe on the application; it lives as long as the application.
// at_exit runs after the time is written, just before the program ends.
inline void install(std::function<bool(const QWindow*)> is_watched,
                    std::function<void()> at_exit = {}) {
    auto* probe = new FirstShown(std::move(is_watched), std::move(at_exit));
    probe->setParent(QCoreApplication::instance());
    QCoreApplication::instance()->installEventFilter(probe);
}

}  // namespace mantivo::startup_probe
