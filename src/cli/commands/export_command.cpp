/*
 * Runs the export command, which writes one vehicle's fuel or maintenance log as CSV. prepare
 * reads the options into an ExportChoice and refuses bad combinations before any data is touched.
 * It then returns a Plan whose closure later runs run_export with a Session. run_export resolves
 * the vehicle and builds the CSV. It calls let_go on the session, then writes the text to standard
 * output or to a file.
 */
#include "cli/command_line.h"
#include "cli/commands/all_commands.h"
#include "cli/log_export.h"
#include "shell/vehicle_selection_logic.h"
#include "store/record_file.h"

namespace mantivo::cli {
namespace {

// What an export writes: which log, the dates it keeps (either end open
// when invalid), and where to (standard output when empty or "-").
struct ExportChoice {
    bool fuel = false;
    QDate from;
    QDate to;
    QString output;
};

// A failure to find the vehicle is returned as take_named_vehicle gave it. A failure to build the
// CSV is prefixed with the vehicle's list line, as in "<list line>: <error>".
Result<int> run_export(Session& session, const QString& vehicle, const ExportChoice& choice) {
    const Result<int> index = session.take_named_vehicle(vehicle);
    if (!index) {
        return index.failure();
    }
    const Result<QString> csv =
        choice.fuel ? export_fuel_csv(*session.state, *session.dir, choice.from, choice.to)
                    : export_maint_csv(*session.state, *session.dir, choice.from, choice.to);
    if (!csv) {
        return fail(vehicle_list_line(session.state->car_list[*index]) + QStringLiteral(": ") +
                    csv.error());
    }
    session.let_go();  // the log is read: the output may take its time
    // Both an empty value (no -o given) and "-" mean standard output. The flush makes sure the CSV
    // is written out before the exit status is returned.
    if (choice.output.isEmpty() || choice.output == QLatin1String("-")) {
        session.out << *csv;
        session.out.flush();
        return kExitOk;
    }
    // The CSV goes to the file as UTF-8 bytes. A save failure is returned unchanged, and nothing
    // is written to standard output.
    if (Result<void> saved = save_whole_file(choice.output, csv->toUtf8()); !saved) {
        return saved.failure();
    }
    return kExitOk;
}

}  // namespace

Command export_command() {
    const QCommandLineOption fuel(QStringLiteral("fuel"), QStringLiteral("Export the fuel log."));
    const QCommandLineOption maintenance(QStringLiteral("maintenance"),
                                         QStringLiteral("Export the maintenance log."));
    const QCommandLineOption from(QStringLiteral("from"),
                                  QStringLiteral("Only entries on or after DATE."),
                                  QStringLiteral("DATE"));
    const QCommandLineOption to(QStringLiteral("to"),
                                QStringLiteral("Only entries on or before DATE."),
                                QStringLiteral("DATE"));
    const QCommandLineOption output(QStringList{QStringLiteral("o"), QStringLiteral("output")},
                                    QStringLiteral("Write the CSV to FILE instead of the screen."),
                                    QStringLiteral("FILE"));
    Command command;
    command.name = QStringLiteral("export");
    command.usage = {
        QStringLiteral("VEHICLE --fuel|--maintenance [--from DATE] [--to DATE] [-o FILE]")};
    command.summary = {QStringLiteral("a log as CSV")};
    command.about = QStringLiteral(
        "A vehicle's fuel or maintenance log as CSV (UTF-8, a header row, ISO dates), in the "
        "order the log windows show it. The fuel log's columns are date, mileage, gallons, "
        "mpg; a vehicle in other units has them named after its units (mileage_km, "
        "imperial_gallons or litres, mpg_imperial, km_per_l or l_per_100km), and import-fuel "
        "reads such a file back in those units. The last column of both logs is each entry's "
        "cost, named after the data folder's currency (cost_eur), written with a decimal "
        "point and the currency's decimals (41.50), empty for an entry without one.");
    command.options = {fuel, maintenance, from, to, output};
    command.arguments = {{QStringLiteral("VEHICLE"), QStringLiteral("The vehicle."), QString()}};
    command.required_arguments = 1;
    command.arguments_wanted = QStringLiteral("one vehicle");
    command.prepare = [fuel, maintenance, from, to,
                       output](const Invocation& call) -> Result<Plan> {
        ExportChoice choice;
        choice.fuel = call.parser.isSet(fuel);
        // Exactly one of the two flags must be set. If neither is set, false == false; if both are
        // set, true == true. Either way the command is refused.
        if (choice.fuel == call.parser.isSet(maintenance)) {
            return fail(QStringLiteral("export takes one of --fuel and --maintenance"));
        }
        const Result<QDate> lo = option_date(call, from);
        if (!lo) {
            return lo.failure();
        }
        const Result<QDate> hi = option_date(call, to);
        if (!hi) {
            return hi.failure();
        }
        // The order is checked only when both ends are given, since an invalid date is an open
        // end. Equal dates pass, because only --to before --from fails.
        if (lo->isValid() && hi->isValid() && *hi < *lo) {
            return fail(QStringLiteral("--to lies before --from"));
        }
        choice.from = *lo;
        choice.to = *hi;
        choice.output = call.parser.value(output);
        // The vehicle name and the choice are captured by value, so the closure needs nothing from
        // the Invocation when the Session later runs it.
        return Plan{false, [vehicle = call.arguments.first(), choice](Session& session) {
                        return run_export(session, vehicle, choice);
                    }};
    };
    return command;
}

}  // namespace mantivo::cli
