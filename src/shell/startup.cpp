#include "shell/startup.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <algorithm>
#include <chrono>

#include "store/app_context.h"
#include "store/log.h"
#include "ui/form_registry.h"
#include "ui/message_box.h"

namespace mantivo {
namespace {

constexpr double kSecondsPerDay = 24 * 3600.0;

}  // namespace

void run_startup(AppContext& context, ui::FormRegistry& forms) {
    QString error;
    if (!apply_startup_values(context.state, context.dir, error)) {
        qCWarning(lcMantivo) << "Start-up: settings.dat unreadable, defaults used:" << error;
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
    // midnight, which ends the wait as well. The splash is painted once, and
    // a single-shot timer ends the wait at that second: no loop keeps
    // repainting it and reading the clock meanwhile.
    const double start = context.clock->seconds_of_day();
    QElapsedTimer since_start;
    since_start.start();
    const double wait = qBound(0.0, std::min(start + 1.0, kSecondsPerDay) - start, 1.0);
    splash->repaint();
    // What the paint took is part of the second. A precise timer: a coarse
    // one may end a wait of a second up to 50 ms late.
    const qint64 left_ms = std::max<qint64>(0, qRound64(wait * 1000) - since_start.elapsed());
    QEventLoop loop;
    QTimer::singleShot(std::chrono::milliseconds(left_ms), Qt::PreciseTimer, &loop,
                       &QEventLoop::quit);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    splash->unload();  // opens the selection screen
}

}  // namespace mantivo
