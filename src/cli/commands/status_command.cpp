/*
 * Builds the status command, whose prepare step turns the parsed options into a plan. Running the
 * plan collects each chosen vehicle's status through the session, lets go of the data folder,
 * prints JSON, text or a no-vehicles line, and returns an exit code. collect_status carries on
 * past a vehicle whose status fails, so the others are still reported. status_exit ranks an error
 * above an overdue item, and an overdue item above nothing due.
 */
#include "cli/commands/status_command.h"

#include "cli/command_line.h"
#include "cli/commands/all_commands.h"
#include "shell/vehicle_selection_logic.h"
#include "store/values.h"

namespace mantivo::cli {

Result<StatusCollection> collect_status(Session& session, const QStringList& names) {
    const Result<QList<int>> chosen = session.named_or_listed_vehicles(names);
    if (!chosen) {
        return chosen.failure();
    }
    const QList<int>& indices = *chosen;
    StatusCollection status;
    for (int index : indices) {
        Result<VehicleStatus> vehicle =
            vehicle_status(*session.state, *session.dir, index, session.today);
        if (!vehicle) {
            session.err << "mantivo: " << vehicle.error() << Qt::endl;
            status.failed = true;
            // A failing vehicle is told on err and skipped rather than ending the run. With three
            // vehicles and the second failing, the first and third are still reported, and
            // status_exit then gives kExitError.
            continue;
        }
        status.vehicles.append(std::move(vehicle).value());
    }
    return status;
}

int status_exit(const StatusCollection& status) {
    if (status.failed) {
        return kExitError;
    }
    // A single overdue vehicle is enough for kExitOverdue, whatever its place in the list.
    for (const VehicleStatus& v : status.vehicles) {
        if (v.overdue()) {
            return kExitOverdue;
        }
    }
    return kExitOk;
}

Argument optional_vehicle() {
    return {QStringLiteral("VEHICLE"), QStringLiteral("The vehicle (all when left out)."),
            QStringLiteral("[VEHICLE]")};
}

namespace {

Result<int> run_status(Session& session, const QStringList& names, bool json) {
    const Result<StatusCollection> status = collect_status(session, names);
    if (!status) {
        return status.failure();
    }
    session.let_go();  // everything is read
    if (json) {
        session.out << QString::fromUtf8(status_json(status->vehicles, session.today));
    } else if (status->vehicles.isEmpty() && !status->failed) {
        session.out << "No vehicles.\n";
    } else {
        session.out << status_text(status->vehicles);
    }
    session.out.flush();
    return status_exit(*status);
}

}  // namespace

Command status_command() {
    const QCommandLineOption json(QStringLiteral("json"), QStringLiteral("Report as JSON."));
    Command command;
    command.name = QStringLiteral("status");
    command.usage = {QStringLiteral("[VEHICLE]")};
    command.summary = {QStringLiteral("what is due and overdue; exit status 0 when nothing"),
                       QStringLiteral("is overdue, 1 when something is, 2 on an error")};
    command.about = QStringLiteral(
        "For each vehicle, or the one named: its mileage, the service notice and the items "
        "due, overdue and due soon by mileage and by date, as its main screen shows them.\n"
        "Exit status: 0 when nothing is overdue, 1 when something is, 2 on an error.");
    command.options = {json};
    command.arguments = {optional_vehicle()};
    command.arguments_wanted = QStringLiteral("at most one vehicle");
    // Set because due and overdue items depend on the thresholds.
    command.reads_thresholds = true;
    command.prepare = [json](const Invocation& call) -> Result<Plan> {
        const bool as_json = call.parser.isSet(json);
        // The plan captures the vehicle names and the JSON choice by value, so it does not depend
        // on the parser once prepare returns.
        return Plan{false, [names = call.arguments, as_json](Session& session) {
                        return run_status(session, names, as_json);
                    }};
    };
    return command;
}

}  // namespace mantivo::cli
