/*
 * Runs the import-fuel command, which adds a CSV file's fill-ups to one vehicle's fuel log.
 * prepare reads the shared import options plus an optional --columns mapping, reads the file's
 * text early, and hands everything to run_import through the Plan's closure. run_import resolves
 * the vehicle, refuses one that keeps no fuel log, loads its units and currency, and plans the
 * import. Then it either refuses, reports without writing, or applies the plan and reports what
 * was added. The session's hold on the store is released as early as each path allows.
 */
#include <QFile>

#include "cli/command_line.h"
#include "cli/commands/all_commands.h"
#include "cli/commands/import_options.h"
#include "cli/fuel_import.h"
#include "cli/import/import_vehicle.h"
#include "cli/import/plan_report.h"
#include "cli/needed_files.h"
#include "costs/cost_summary.h"
#include "fuel/fuel_figures.h"
#include "shell/vehicle_selection_logic.h"
#include "store/ole_date.h"
#include "store/records.h"
#include "store/values.h"
#include "units/units_file.h"

namespace mantivo::cli {
namespace {

// Prints the lines of a report.
void tell(Session& session, const QStringList& lines) {
    // Each line is followed by '\n'. Flushing is left to the caller, so the caller can add more
    // lines first.
    for (const QString& line : lines) {
        session.out << line << '\n';
    }
}

// text: the file as it was read before the data folder was opened, so that a
// slow file (a pipe, a network folder) keeps no other writer waiting.
Result<int> run_import(Session& session, const QString& vehicle, const QString& file_name,
                       const Result<QString>& text, bool dry_run, const ImportOptions& options) {
    const Result<int> index = session.take_named_vehicle(vehicle);
    if (!index) {
        return index.failure();
    }
    SharedState& state = *session.state;
    const QString line = vehicle_list_line(state.car_list[*index]);
    // A vehicle without a fuel log is refused before the file's read failure is considered. That
    // message therefore wins when both apply.
    if (!state.gas_log_on) {
        return fail(line + QStringLiteral(": this vehicle keeps no fuel log."));
    }
    if (!text) {
        return text.failure();
    }
    const Result<ImportVehicle> vehicle_data = load_import_vehicle(state, *session.dir, *index);
    if (!vehicle_data) {
        return vehicle_data.failure();
    }
    const VehicleUnits& units = vehicle_data->units;
    const Result<ImportPlan> planned =
        plan_fuel_import(state, units, *text, options, vehicle_data->currency, session.today);
    if (!planned) {
        return fail(file_name + QStringLiteral(": ") + planned.error());
    }
    const ImportPlan& plan = *planned;
    const CarInfo car = state.car_list[*index];
    // The store is released early only when nothing will be written: there are no refusals, and
    // either no rows or a dry run. With refusals the hold lasts until the Session's destructor
    // calls let_go.
    if (plan.refusals.isEmpty() && (plan.rows.isEmpty() || dry_run)) {
        session.let_go();  // nothing to write: the report may take its time
    }
    if (!plan.refusals.isEmpty()) {
        // Any refusal fails the whole import, and refusals_text supplies the wording after the
        // file name.
        return fail(file_name + QStringLiteral(": ") + refusals_text(plan));
    }
    // With no rows, the report is printed even without --dry-run, and the exit status is success.
    // The lock warning is printed only when rows would actually have been written.
    if (plan.rows.isEmpty() || dry_run) {
        tell(session, plan_report_lines(plan, units, car, line));
        if (!plan.rows.isEmpty() && !session.lock_unavailable.isEmpty()) {
            session.out << "The import itself would fail: " << session.lock_unavailable << '\n';
        }
        session.out.flush();
        return kExitOk;
    }
    // A failed apply is returned as it is. The store is then released by the Session's destructor
    // rather than by the let_go below.
    if (Result<void> added = apply_fuel_import(state, *session.dir, plan, session.today); !added) {
        return added.failure();
    }
    session.let_go();  // the change is saved and the store closed
    tell(session, import_done_lines(plan, car, line));
    session.out.flush();
    return kExitOk;
}

}  // namespace

Command import_fuel_command() {
    const ImportFileOptions file_options;
    // The value is a comma-separated list of name=COL pairs. date, odometer and fuel are listed
    // first; full and partial are optional.
    const QCommandLineOption columns(
        QStringLiteral("columns"),
        QStringLiteral("The header names of the date, odometer and fuel columns of a file of "
                       "another shape, and of a yes-or-no column saying a fill-up was full or "
                       "partial."),
        QStringLiteral("date=COL,odometer=COL,fuel=COL[,full=COL][,partial=COL]"));
    Command command;
    command.name = QStringLiteral("import-fuel");
    command.usage = {
        QStringLiteral(
            "VEHICLE FILE.csv [--dry-run] [--units DIST,FUEL] [--date-order mdy|dmy|ymd]"),
        QStringLiteral("[--decimal comma|point] [--columns date=COL,odometer=COL,fuel=COL"
                       "[,full=COL][,partial=COL]]")};
    command.summary = {QStringLiteral("adds fill-ups to a fuel log, from this program's"),
                       QStringLiteral("export or LubeLogger, Fuelly, Fuelio or Drivvo")};
    command.about = QStringLiteral(
        "Adds the fill-ups of a CSV file to a vehicle's fuel log. Known by their headers: "
        "this program's export (date, odometer or mileage, gallons: in the vehicle's own "
        "units; columns named after other units, mileage_km, imperial_gallons or litres, "
        "in those units), LubeLogger's fuel records, Fuelly's export, Fuelio's (\"## Vehicle\" "
        "and "
        "\"## Log\") and Drivvo's (\"##Refuelling\", its headers in the app's language); "
        "their columns found by their names; any other CSV with --columns (a file of no known "
        "shape is refused naming its header and the --columns that would read it). A comma "
        "or a semicolon between fields. Dates ISO, month first or day first: a file whose "
        "dates read both ways needs --date-order. A decimal comma or point, settled by the "
        "file's numbers: a file whose numbers read both ways (15,021) needs --decimal. The "
        "trackers' figures are converted into "
        "the vehicle's units; their partial fill-ups are added to the next full one. Each "
        "fill-up's cost is kept (LubeLogger's Cost, Fuelly's price per unit times its fuel, "
        "Fuelio's Price or else VolumePrice times its fuel, Drivvo's total, this program's "
        "cost column) in the data folder's currency; the columns not kept are named. A fill-up "
        "written twice in the file is taken once. A row the fuel log already holds (its "
        "odometer, its date or a day off, its fuel within the last decimal written, 0.01 at "
        "least) is skipped and counted. Rows after the log's last entry are checked as the "
        "mileage and fuel update checks them (fuel as its box of 5 characters takes it); older "
        "rows are merged into the log in odometer order, the lowest below its opening entry "
        "becoming the new one, and refused where their dates disagree with the entries "
        "around them. The vehicle's mileage never goes down; all rows are added or none.");
    command.options = {file_options.dry_run, file_options.units, file_options.date_order,
                       file_options.decimal, columns};
    command.arguments = {{QStringLiteral("VEHICLE"), QStringLiteral("The vehicle."), QString()},
                         {QStringLiteral("FILE"), QStringLiteral("The CSV file."), QString()}};
    command.required_arguments = 2;
    command.arguments_wanted = QStringLiteral("a vehicle and a file");
    command.access = Access::Write;
    command.prepare = [file_options, columns](const Invocation& call) -> Result<Plan> {
        ImportOptions options;
        if (Result<void> read = file_options.read(call, options); !read) {
            return read.failure();
        }
        // The column map replaces options.columns only when --columns is given. A value that
        // cannot be parsed refuses the command before the file is read.
        if (call.parser.isSet(columns)) {
            const Result<ColumnMap> map = column_map_from_option(call.parser.value(columns));
            if (!map) {
                return map.failure();
            }
            options.columns = *map;
        }
        const bool only_show = file_options.dry(call);
        // The file is read now, before the data folder is touched; what it
        // says is told where the import comes to it.
        Result<QString> text = read_import_file(call.arguments[1]);
        return Plan{only_show, [vehicle = call.arguments[0], file = call.arguments[1],
                                text = std::move(text), only_show, options](Session& session) {
                        return run_import(session, vehicle, file, text, only_show, options);
                    }};
    };
    return command;
}

}  // namespace mantivo::cli
