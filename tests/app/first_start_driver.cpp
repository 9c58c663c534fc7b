// A start of the program cut down to its hand-over, for the race tests: it
// prints "ready", waits for a line on its input so that many starts begin at
// the same moment, runs SingleInstance::start() on the folder it is given and
// prints how that ended: "first", "handed-over" or "alone". A first start then
// answers second starts, printing "raised" for each, until its input closes.
#include <unistd.h>

#include <QCoreApplication>
#include <QSocketNotifier>
#include <cstdio>

#include "app/single_instance.h"

using mantivo::SingleInstance;

namespace {

void say(const char* line) {
    std::printf("%s\n", line);
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() != 2) {
        std::fprintf(stderr, "usage: first_start_driver FOLDER\n");
        return 2;
    }
    say("ready");
    char go[16];
    if (::read(STDIN_FILENO, go, sizeof(go)) <= 0) {
        return 2;
    }
    SingleInstance instance(arguments.at(1));
    switch (instance.start()) {
        case SingleInstance::Start::HandedOver:
            say("handed-over");
            return 0;
        case SingleInstance::Start::Alone:
            say("alone");
            return 0;
        case SingleInstance::Start::First:
            say("first");
            break;
    }
    instance.set_raise([] {
        say("raised");
        return true;
    });
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &app, [&input] {
        char chunk[64];
        if (::read(STDIN_FILENO, chunk, sizeof(chunk)) <= 0) {
            input.setEnabled(false);
            QCoreApplication::quit();
        }
    });
    return QCoreApplication::exec();
}
