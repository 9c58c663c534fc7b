#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QTextStream>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <cstdio>

#include "app/desktop_entry.h"
#include "app/front_window.h"
#include "app/screens.h"
#include "app/single_instance.h"
#include "app/startup_probe.h"
#include "cli/command_line.h"
#include "shell/startup.h"
#include "store/app_context.h"
#include "store/log.h"
#include "store/store_change.h"
#include "ui/form_registry.h"
#include "ui/program.h"

namespace {

void name_application() {
    QCoreApplication::setApplicationName(QStringLiteral("Mantivo"));
    QCoreApplication::setApplicationVersion(QStringLiteral(MANTIVO_VERSION));
}

// Where an installed program keeps its help texts and pictures: the data
// folder beside its bin folder (share/mantivo), wherever the tree was put.
QString installed_data_dir() {
    return QDir::cleanPath(QDir(QCoreApplication::applicationDirPath())
                               .filePath(QStringLiteral(MANTIVO_RELATIVE_DATA_DIR)));
}

// With a command the program runs on the command line, with Qt Core only:
// no window, no display needed.
int run_command_line(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    name_application();
    QTextStream out(stdout);
    QTextStream err(stderr);
    const mantivo::SystemClock clock;
    return mantivo::cli::run(QCoreApplication::arguments(), out, err, clock.today(),
                             qEnvironmentVariable("MANTIVO_HOME"), QDir::currentPath(),
                             QDir::homePath());
}

}  // namespace

int main(int argc, char* argv[]) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i) {
        arguments.append(QString::fromLocal8Bit(argv[i]));
    }
    if (mantivo::cli::wants_command_line(arguments)) {
        return run_command_line(argc, argv);
    }

    // Checked before the toolkit starts: a wrong option is told, with exit
    // status 2, also where no display can be had.
    const mantivo::Result<QString> data_dir_option = mantivo::cli::window_options(arguments);
    if (!data_dir_option) {
        QTextStream(stderr) << "mantivo: " << data_dir_option.error()
                            << " (mantivo --help tells more)" << Qt::endl;
        return mantivo::cli::kExitError;
    }

    QApplication app(argc, argv);
    name_application();
    mantivo::name_desktop_entry();
    mantivo::ui::use_quick_text_layout();
    mantivo::ui::use_program_style();
    // The registry ends the program once no window of it is left on screen.
    QApplication::setQuitOnLastWindowClosed(false);
    // The working folder holds MNVDATA, and the program runs in it as the
    // Parts of it that name bare files expect. A new user's folder is made.
    const QString working =
        mantivo::cli::working_folder(*data_dir_option, qEnvironmentVariable("MANTIVO_HOME"),
                                     QDir::currentPath(), QDir::homePath());
    if (!QDir().mkpath(QDir(working).filePath(QStringLiteral("MNVDATA")))) {
        qCWarning(lcMantivo) << "Could not make the data folder" << working + "/MNVDATA";
    }
    if (!QDir::setCurrent(working)) {
        qCWarning(lcMantivo) << "Could not enter the working folder" << working;
    }
    // A window already open on this folder is brought to the front instead,
    // before this start makes any window of its own.
    mantivo::SingleInstance instance(working);
    if (instance.start() == mantivo::SingleInstance::Start::HandedOver) {
        return 0;
    }

    mantivo::AppContext context(working, std::make_unique<mantivo::SystemClock>(),
                                std::make_unique<mantivo::SeededRandom>());
    context.dir.set_installed_dir(installed_data_dir());
    mantivo::ui::FormRegistry forms(context);
    mantivo::register_screens(forms);
    mantivo::FrontWindow front(forms);
    instance.set_raise([&front] { return front.raise(); });
    forms.set_quit_when_last_closed(true);
    QObject::connect(&forms, &mantivo::ui::FormRegistry::no_window_left, &app, &QApplication::quit);
    if (mantivo::startup_probe::wanted()) {
        mantivo::startup_probe::install(
            [&forms](const QWindow* window) {
                const QWidget* select = forms.find(mantivo::ui::ScreenId::VehicleSelection);
                return select && select->windowHandle() == window;
            },
            [&instance] { instance.stop(); });
    }
    // The start-up routine runs from the event loop: show() then hands the
    // splash to the window system and returns, its second starts, and it is
    // painted within that second. Before the loop runs, Qt paints a splash
    // window inside show() already.
    QTimer::singleShot(0, &forms, [&context, &forms] { mantivo::run_startup(context, forms); });
    const auto close_store = [&context] {
        if (const mantivo::Result<void> closed = mantivo::close_store(context.dir); !closed) {
            qCWarning(lcMantivo) << "Could not close the store:" << closed.error();
        }
    };
    mantivo::ui::set_before_end(close_store);
    const int code = QApplication::exec();
    close_store();
    return code;
}
