#include "shell/startup.h"

#include <QApplication>
#include <QThread>

#include "store/app_context.h"
#include "store/log.h"
#include "ui/form_registry.h"
#include "ui/message_box.h"

namespace mantivo {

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
    // One second on screen, repainting; the time of day starts again from 0
    // at midnight, which ends the wait as well.
    const double start = context.clock->seconds_of_day();
    for (;;) {
        const double now = context.clock->seconds_of_day();
        if (now >= start + 1 || now < start) {
            break;
        }
        splash->repaint();
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        QThread::msleep(10);
    }
    splash->unload();  // opens the selection screen
}

}  // namespace mantivo
