// The bare Qt program the start-up benchmark measures the program against: a
// QMainWindow with a QListWidget, shown at once. Started with
// MANTIVO_STARTUP_PROBE set it writes the time its window was first on screen
// and painted, and ends; without it, it runs like any small program.
#include <QApplication>
#include <QListWidget>
#include <QMainWindow>

#include "app/startup_probe.h"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QMainWindow window;
    window.setCentralWidget(new QListWidget(&window));
    if (mantivo::startup_probe::wanted()) {
        mantivo::startup_probe::install(
            [&window](const QWindow* shown) { return window.windowHandle() == shown; });
    }
    window.show();
    return QApplication::exec();
}
