/*
 * Runs the import command, which adds everything a tracker's CSV holds to one vehicle in a single
 * change. prepare reads the shared import options and the file's text before any Session exists.
 * Its closure carries both to run_whole_import. That function resolves the vehicle and checks that
 * the vehicle's existing data can be read: fuel log, maintenance log, units and cost data. It then
 * asks plan_whole_import for a plan. Any refused row stops everything; a dry run or a plan that
 * adds nothing only reports. Otherwise apply_whole_import writes the change, after which the store
 * is released and the result reported.
 */
#include "cli/command_line.h"
#include "cli/commands/all_commands.h"
#include "cli/commands/import_options.h"
#include "cli/import/import_vehicle.h"
#include "cli/needed_files.h"
#include "cli/whole_import.h"
#include "costs/cost_summary.h"
#include "fuel/fuel_figures.h"
#include "shell/vehicle_selection_logic.h"
#include "store/maint_log_file.h"
#include "units/units_file.h"

namespace mantivo::cli {
namespace {

Result<int> run_whole_import(Session& session, const QString& vehicle, const QString& file_name,
                             const Result<QString>& text, bool dry_run,
                             const ImportOptions& options) {
    const Result<int> index = session.take_named_vehicle(vehicle);
    if (!index) {
        return index.failure();
    }
    // The file's read failure is told only after the vehicle resolves, so an unknown vehicle is
    // reported first.
    if (!text) {
        return text.failure();
    }
    SharedState& state = *session.state;
    const CarInfo car = state.car_list[*index];
    const QString line = vehicle_list_line(car);
    // Failures in reading the vehicle's present data are prefixed with its list line and end with
    // "Nothing was imported.". Planning failures are prefixed with the file name instead.
    const auto stop = [&](const QString& why) {
        return fail(line + QStringLiteral(": ") + why + QStringLiteral(" Nothing was imported."));
    };
    // With a fuel log kept, the log file must pass check_needed_file against kGasEntrySize, and
    // compute_fuel_figures must succeed. Only their success matters: the figures themselves are
    // not used here.
    if (state.gas_log_on) {
        const Result<QString> log_path = session.dir->data_file(fuel_log_file_name(state.car_file));
        const Result<void> whole_log = log_path ? check_needed_file(*log_path, kGasEntrySize)
                                                : Result<void>(log_path.failure());
        if (!whole_log) {
            return stop(whole_log.error());
        }
        if (const Result<FuelFigures> figures = compute_fuel_figures(state, *session.dir);
            !figures) {
            return stop(figures.error());
        }
    }
    // When the maintenance log is off, maint_log stays empty and the planner is given an empty
    // list.
    QList<MaintEntry> maint_log;
    if (state.maint_log_on) {
        const Result<QList<MaintEntry>> read = read_maint_log(*session.dir, car.file_name);
        if (!read) {
            return stop(read.error());
        }
        maint_log = *read;
    }
    const Result<VehicleUnits> units = read_vehicle_units(*session.dir, car);
    if (!units) {
        return stop(units.error());
    }
    const Result<VehicleCostData> cost_data = read_vehicle_cost_data(*session.dir, car);
    if (!cost_data) {
        return stop(cost_data.error());
    }
    // The plan is built from everything read above, together with the file text, the options, the
    // folder's currency and today's date, before anything is written.
    const Result<WholeImportPlan> planned =
        plan_whole_import(state, *units, maint_log, cost_data->costs, *text, options,
                          cost_data->currency, session.today);
    if (!planned) {
        return fail(file_name + QStringLiteral(": ") + planned.error());
    }
    const WholeImportPlan& plan = *planned;
    // A single refused row aborts the whole import. With two refusals a and b the message reads
    // "these rows are refused:", then a and b, each on its own line indented by two spaces.
    if (!plan.refusals.isEmpty()) {
        session.let_go();
        return fail(file_name + QStringLiteral(": nothing was imported; ") +
                    (plan.refusals.size() == 1 ? QStringLiteral("this row is")
                                               : QStringLiteral("these rows are")) +
                    QStringLiteral(" refused:\n  ") + plan.refusals.join(QStringLiteral("\n  ")));
    }
    // Both a dry run and a plan that adds nothing print the report with the "not written" flag set
    // to true. The lock warning is added only on a dry run, and only when Session::open recorded
    // why the lock could not be taken.
    if (!adds_anything(plan) || dry_run) {
        session.let_go();
        session.out << line << ":\n";
        for (const QString& text_line : whole_report_lines(plan, *units, true)) {
            session.out << text_line << '\n';
        }
        session.out << "Nothing was written.\n";
        if (dry_run && !session.lock_unavailable.isEmpty()) {
            session.out << "The import itself would fail: " << session.lock_unavailable << '\n';
        }
        session.out.flush();
        return kExitOk;
    }
    // If applying fails, the failure is returned before let_go. The Session destructor still calls
    // let_go on the way out.
    if (Result<void> added = apply_whole_import(state, *session.dir, plan, session.today); !added) {
        return added.failure();
    }
    // The change is written before the report is printed, so printing happens after the store is
    // released.
    session.let_go();
    session.out << line << ":\n";
    for (const QString& text_line : whole_report_lines(plan, *units, false)) {
        session.out << text_line << '\n';
    }
    session.out.flush();
    return kExitOk;
}

}  // namespace

Command import_command() {
    const ImportFileOptions file_options;
    Command command;
    command.name = QStringLiteral("import");
    command.usage = {
        QStringLiteral("VEHICLE FILE.csv [--dry-run] [--units DIST,FUEL] "
                       "[--date-order mdy|dmy|ymd] [--decimal comma|point]")};
    command.summary = {QStringLiteral("adds everything a tracker's export holds: fill-ups,"),
                       QStringLiteral("services, repairs, upgrades, fixed costs, notes")};
    command.about = QStringLiteral(
        "Adds everything a CSV file holds to a vehicle, as one change: its fill-ups to the fuel "
        "log as import-fuel adds them; LubeLogger's service, repair and upgrade records, "
        "Fuelio's costs of a service or maintenance category, Drivvo's services and Fuelly's "
        "services to the maintenance log with their costs; LubeLogger's taxes, Fuelio's other "
        "costs (their RepeatMonths kept) and Drivvo's expenses as fixed costs, in the category "
        "their words name. An entry's text is the record's description cut to 70 characters; "
        "a longer description and a record's note, and each fill-up's note, are kept whole "
        "beside the entry in the vehicle's notes file. A record the maintenance log holds "
        "already, or the file holds twice (the same odometer, its date a day off at most, the "
        "same text in any case), is taken once and counted; a fixed cost of the same "
        "category, amount and date as one the vehicle has is skipped. What the file holds "
        "that is kept nowhere is named. All is added or none.");
    command.options = {file_options.dry_run, file_options.units, file_options.date_order,
                       file_options.decimal};
    command.arguments = {{QStringLiteral("VEHICLE"), QStringLiteral("The vehicle."), QString()},
                         {QStringLiteral("FILE"), QStringLiteral("The CSV file."), QString()}};
    command.required_arguments = 2;
    command.arguments_wanted = QStringLiteral("a vehicle and a file");
    command.access = Access::Write;
    // The file is read here, before the Session opens the data folder. A read failure travels
    // inside text and is told by run_whole_import.
    command.prepare = [file_options](const Invocation& call) -> Result<Plan> {
        ImportOptions options;
        if (Result<void> read = file_options.read(call, options); !read) {
            return read.failure();
        }
        const bool only_show = file_options.dry(call);
        Result<QString> text = read_import_file(call.arguments[1]);
        // The text is moved into the closure; the vehicle name, file name, dry-run flag and
        // options are copied.
        return Plan{only_show, [vehicle = call.arguments[0], file = call.arguments[1],
                                text = std::move(text), only_show, options](Session& session) {
                        return run_whole_import(session, vehicle, file, text, only_show, options);
                    }};
    };
    return command;
}

}  // namespace mantivo::cli
