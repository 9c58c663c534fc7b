#include <QApplication>
#include <QDir>

#include "store/app_context.h"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    mantivo::AppContext context(QDir::currentPath(), std::make_unique<mantivo::SystemClock>(),
                                std::make_unique<mantivo::SeededRandom>());
    QString error;
    mantivo::apply_startup_values(context.state, context.dir, error);
    return 0;
}
