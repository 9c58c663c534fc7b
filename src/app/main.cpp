#include <QApplication>
#include <QDir>

#include "app/screens.h"
#include "shell/startup.h"
#include "store/app_context.h"
#include "ui/form_registry.h"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Mantivo"));
    // The registry ends the program once no window of it is left on screen.
    QApplication::setQuitOnLastWindowClosed(false);

    mantivo::AppContext context(QDir::currentPath(), std::make_unique<mantivo::SystemClock>(),
                                std::make_unique<mantivo::SeededRandom>());
    mantivo::ui::FormRegistry forms(context);
    mantivo::register_screens(forms);
    forms.set_quit_when_last_closed(true);
    QObject::connect(&forms, &mantivo::ui::FormRegistry::no_window_left, &app, &QApplication::quit);
    mantivo::run_startup(context, forms);
    return QApplication::exec();
}
