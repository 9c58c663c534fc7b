#include "shell/startup.h"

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
    // One second on screen; the time of day starts again from 0 at midnight,
    // which ends the wait as well. The splash is painted once, and a
    // single-shot timer ends the wait: no loop keeps repainting it and
    // reading the clock meanwhile.
    const double start = context.clock->seconds_of_day();
    const double wait = qBound(0.0, std::min(start + 1.0, kSecondsPerDay) - start, 1.0);
    splash->repaint();
    QEventLoop loop;
    QTimer::singleShot(std::chrono::milliseconds(qRound(wait * 1000)), &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    splash->unload();  // opens the selection screen
}

}  // namespace mantivo
