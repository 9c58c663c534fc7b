// A reference for the start-up benchmark: the least a program can do that
// starts as Mantivo must, a borderless splash window shown for one second,
// then the bare program's window (a QMainWindow with a QListWidget). Started
// with MANTIVO_STARTUP_PROBE set it writes the time that window was first on
// screen and painted, and ends. Its time less the second, against the bare
// program's, shows how near to the bare program any such start can come.
#include <QApplication>
#include <QElapsedTimer>
#include <QListWidget>
#include <QMainWindow>
#include <QTimer>
#include <chrono>
#include <memory>
#include <thread>

#include "app/startup_probe.h"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    std::unique_ptr<QWidget> splash;
    std::unique_ptr<QMainWindow> window;
    if (mantivo::startup_probe::wanted()) {
        mantivo::startup_probe::install(
            [&window](const QWindow* shown) { return window && window->windowHandle() == shown; });
    }
    QElapsedTimer since_shown;
    const auto second_over = [&] {
        // The second to the nanosecond, as the program keeps it.
        const qint64 rest_ns = 1000000000LL - since_shown.nsecsElapsed();
        if (rest_ns > 0) {
            std::this_thread::sleep_for(std::chrono::nanoseconds(rest_ns));
        }
        splash->hide();
        window = std::make_unique<QMainWindow>();
        window->setCentralWidget(new QListWidget(window.get()));
        window->show();
    };
    QTimer::singleShot(0, [&] {
        splash = std::make_unique<QWidget>(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint);
        splash->resize(498, 316);
        splash->show();
        since_shown.start();
        QTimer::singleShot(996, Qt::PreciseTimer, second_over);
    });
    return QApplication::exec();
}
