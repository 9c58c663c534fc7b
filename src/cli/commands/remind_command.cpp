#include <QCoreApplication>

#include "cli/commands/all_commands.h"
#include "cli/commands/status_command.h"
#include "cli/remind.h"

namespace mantivo::cli {
namespace {

// The status as a desktop notification, or as text on out where the desktop
// has no notification service (cron mails it). Nothing due: nothing told.
Result<int> run_remind(Session& session, const QStringList& names) {
    const Result<StatusCollection> status = collect_status(session, names);
    if (!status) {
        return status.failure();
    }
    // Everything is read: the lock goes now, so that the window the
    // notification's action starts can take it.
    session.let_go();
    const Reminder reminder = reminder_for(status->vehicles);
    QString why;
    if (!reminder.empty() && !notify_desktop(reminder, QCoreApplication::applicationFilePath(),
                                             session.folder, kActionWaitMs, why)) {
        session.out << reminder.text();
        session.out.flush();
    }
    return status_exit(*status);
}

}  // namespace

Command remind_command() {
    Command command;
    command.name = QStringLiteral("remind");
    command.usage = {QStringLiteral("[VEHICLE]")};
    command.summary = {QStringLiteral("a desktop notification when service is due (else"),
                       QStringLiteral("the same text here); exit status as status")};
    command.about =
        QStringLiteral(
            "What status works out, as one desktop notification when something is overdue, "
            "due or due soon; its \"Open Mantivo\" action starts the window on the same data "
            "folder (remind waits for it at most %1 minutes). Where the desktop has no "
            "notification service the same text goes to standard output. Nothing due: nothing "
            "is told.\nExit status: 0 when nothing is overdue, 1 when something is, 2 on an "
            "error.")
            .arg(kActionWaitMs / 60000);
    command.arguments = {optional_vehicle()};
    command.arguments_wanted = QStringLiteral("at most one vehicle");
    command.reads_thresholds = true;
    command.prepare = [](const Invocation& call) -> Result<Plan> {
        return Plan{false, [names = call.arguments](Session& session) {
                        return run_remind(session, names);
                    }};
    };
    return command;
}

}  // namespace mantivo::cli
