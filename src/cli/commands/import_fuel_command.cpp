#include <QFile>

#include "cli/command_line.h"
#include "cli/commands/all_commands.h"
#include "cli/fuel_import.h"
#include "cli/import/costs.h"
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

// An amount as the export writes it, with its currency: "41.50 EUR".
QString amount_text(Money amount, const QString& currency) {
    const QString number = cost_cell(amount, currency);
    return currency.isEmpty() ? number : number + QLatin1Char(' ') + currency;
}

// A fill-up in the vehicle's units and economy figure, and its cost.
QString row_text(const ImportRow& row, const VehicleUnits& units, const QString& currency) {
    if (row.opening) {
        return QStringLiteral("line %1: %2  %3 %4  the log's opening reading")
            .arg(row.line)
            .arg(ole_to_date(row.entry.date).toString(Qt::ISODate))
            .arg(row.entry.mileage)
            .arg(distance_name(units.distance));
    }
    const double shown = units.is_default()
                             ? double(row.entry.mpg)
                             : shown_economy(single_as_decimal(row.entry.mpg), units);
    return QStringLiteral("line %1: %2  %3 %4  %5 %6  %7 %8")
               .arg(row.line)
               .arg(ole_to_date(row.entry.date).toString(Qt::ISODate))
               .arg(row.entry.mileage)
               .arg(distance_name(units.distance))
               .arg(double(row.entry.gallons))
               .arg(fuel_name(units.fuel))
               .arg(format_picture(shown, u"0.00"), economy_name(units.economy)) +
           (row.cost ? QStringLiteral("  cost ") + amount_text(*row.cost, currency) : QString());
}

// "Costs found: 2 of the fill-ups, 90.00 EUR in all." (lead "Costs found"),
// a line of the report; empty when no fill-up has a cost.
QString costs_text(const ImportPlan& plan, const char* lead) {
    int with_cost = 0;
    Money total;
    for (const ImportRow& row : plan.rows) {
        if (row.cost) {
            ++with_cost;
            total += *row.cost;
        }
    }
    if (with_cost == 0) {
        return QString();
    }
    return QStringLiteral("%1: %2 of the fill-ups, %3 in all.\n")
        .arg(QLatin1String(lead))
        .arg(with_cost)
        .arg(amount_text(total, plan.currency));
}

// "1 row" or "3 rows".
QString rows(int n) {
    return n == 1 ? QStringLiteral("1 row") : QStringLiteral("%1 rows").arg(n);
}

// Why an import adds nothing, each reason with what it counts: the rows the
// log holds already, those that repeat others, the partial fill-ups left out.
QString nothing_added_reasons(const ImportPlan& plan) {
    QStringList reasons;
    if (plan.skipped > 0) {
        reasons.append(plan.skipped == plan.file_rows
                           ? (plan.skipped == 1
                                  ? QStringLiteral("the file's one row is")
                                  : QStringLiteral("all %1 rows are").arg(plan.skipped))
                           : rows(plan.skipped) + (plan.skipped == 1 ? QStringLiteral(" is")
                                                                     : QStringLiteral(" are")));
        reasons.last() += QStringLiteral(" already in its fuel log");
    }
    if (plan.repeated > 0) {
        reasons.append(
            rows(plan.repeated) +
            (plan.repeated == 1 ? QStringLiteral(" repeats") : QStringLiteral(" repeat")) +
            QStringLiteral(" another row of the file"));
    }
    if (plan.partials_left_out > 0) {
        const QString partials =
            plan.partials_left_out == 1
                ? QStringLiteral("1 partial fill-up with no full one after it was left out")
                : QStringLiteral("%1 partial fill-ups with no full one after them were left out")
                      .arg(plan.partials_left_out);
        reasons.append(reasons.isEmpty() ? QStringLiteral("0 full fill-ups: ") + partials
                                         : partials);
    }
    return reasons.join(QStringLiteral("; "));
}

// "would become 28400" or "stays 61000": the vehicle's mileage after the
// import, which never goes down.
QString mileage_after_text(const ImportPlan& plan, const CarInfo& car, const char* rises) {
    return plan.mileage_after.isEmpty() ? QStringLiteral("stays ") + car.mileage.trimmed()
                                        : QLatin1String(rises) + plan.mileage_after;
}

// What the import says once about the file (units, folded partial
// fill-ups, values not kept), after its report.
void tell_notes(Session& session, const ImportPlan& plan) {
    for (const QString& note : plan.notes) {
        session.out << note << '\n';
    }
}

// The file's text (a byte order mark is left to the CSV reader).
Result<QString> read_import_file(const QString& file_name) {
    QFile file(file_name);
    if (!file.open(QIODevice::ReadOnly)) {
        return fail(QStringLiteral("could not read %1: %2").arg(file_name, file.errorString()));
    }
    return QString::fromUtf8(file.readAll());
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
    if (!state.gas_log_on) {
        return fail(line + QStringLiteral(": this vehicle keeps no fuel log."));
    }
    if (!text) {
        return text.failure();
    }
    // The fuel log as the main screen loads it, sorted by mileage; read whole
    // or not at all (the main screen's load would create a missing one).
    const Result<QString> log_path = session.dir->data_file(fuel_log_file_name(state.car_file));
    const Result<void> whole_log =
        log_path ? check_needed_file(*log_path, kGasEntrySize) : Result<void>(log_path.failure());
    if (!whole_log) {
        return fail(line + QStringLiteral(": ") + whole_log.error() +
                    QStringLiteral(" Nothing was imported."));
    }
    if (const Result<FuelFigures> figures = compute_fuel_figures(state, *session.dir); !figures) {
        return fail(line + QStringLiteral(": ") + figures.error());
    }
    const Result<VehicleUnits> read_units =
        read_vehicle_units(*session.dir, state.car_list[*index]);
    if (!read_units) {
        return fail(line + QStringLiteral(": ") + read_units.error() +
                    QStringLiteral(" Nothing was imported."));
    }
    const VehicleUnits units = *read_units;
    // The vehicle's costs file must be readable before anything is added to
    // its log; the folder's currency is the one the costs are read in.
    const Result<VehicleCostData> cost_data =
        read_vehicle_cost_data(*session.dir, state.car_list[*index]);
    if (!cost_data) {
        return fail(line + QStringLiteral(": ") + cost_data.error() +
                    QStringLiteral(" Nothing was imported."));
    }
    const Result<ImportPlan> planned =
        plan_fuel_import(state, units, *text, options, cost_data->currency, session.today);
    if (!planned) {
        return fail(file_name + QStringLiteral(": ") + planned.error());
    }
    const ImportPlan& plan = *planned;
    const CarInfo car = state.car_list[*index];
    if (plan.refusals.isEmpty() && (plan.rows.isEmpty() || dry_run)) {
        session.let_go();  // nothing to write: the report may take its time
    }
    if (!plan.refusals.isEmpty()) {
        return fail(file_name + QStringLiteral(": nothing was imported; ") +
                    (plan.refusals.size() == 1 ? QStringLiteral("this row is")
                                               : QStringLiteral("these rows are")) +
                    QStringLiteral(" refused:\n  ") + plan.refusals.join(QStringLiteral("\n  ")));
    }
    if (plan.rows.isEmpty()) {
        session.out << "Nothing to add to " << line << ": " << nothing_added_reasons(plan)
                    << ". Nothing was written.\n";
        tell_notes(session, plan);
        session.out.flush();
        return kExitOk;
    }
    if (dry_run) {
        session.out << "Would add " << plan.rows.size() << " fill-up(s) to " << line << ":\n";
        for (const ImportRow& row : plan.rows) {
            session.out << "  " << row_text(row, units, plan.currency) << '\n';
            for (const QString& question : row.questions) {
                session.out << "    the update dialog would ask: " << question << '\n';
            }
        }
        if (plan.skipped > 0) {
            session.out << "Would skip " << rows(plan.skipped) << " already in its fuel log.\n";
        }
        session.out << costs_text(plan, "Costs found");
        session.out << "Its mileage " << mileage_after_text(plan, car, "would become ")
                    << ". Nothing was written.\n";
        tell_notes(session, plan);
        if (!session.lock_unavailable.isEmpty()) {
            session.out << "The import itself would fail: " << session.lock_unavailable << '\n';
        }
        session.out.flush();
        return kExitOk;
    }
    if (Result<void> added = apply_fuel_import(state, *session.dir, plan, session.today); !added) {
        return added.failure();
    }
    session.let_go();  // the change is saved and the store closed
    session.out << "Added " << plan.rows.size() << " fill-up(s) to " << line << "; its mileage "
                << mileage_after_text(plan, car, "is now ") << '.';
    if (plan.skipped > 0) {
        session.out << " Skipped " << rows(plan.skipped) << " already in its fuel log.";
    }
    session.out << '\n' << costs_text(plan, "Costs kept");
    tell_notes(session, plan);
    session.out.flush();
    return kExitOk;
}

}  // namespace

Command import_fuel_command() {
    const QCommandLineOption dry_run(QStringLiteral("dry-run"),
                                     QStringLiteral("Show what would be added; write nothing."));
    const QCommandLineOption units(
        QStringLiteral("units"),
        QStringLiteral("The units of a file that does not name them: distance mi or km, fuel "
                       "gal (US), impgal or l (default: the vehicle's own)."),
        QStringLiteral("DIST,FUEL"));
    const QCommandLineOption date_order(
        QStringLiteral("date-order"),
        QStringLiteral("How the file's dates are written: mdy (6/15/2024), dmy (15/6/2024) or "
                       "ymd (24-06-15)."),
        QStringLiteral("ORDER"));
    const QCommandLineOption columns(
        QStringLiteral("columns"),
        QStringLiteral("The header names of the date, odometer and fuel columns of a file of "
                       "another shape, and of a yes-or-no column saying a fill-up was full or "
                       "partial."),
        QStringLiteral("date=COL,odometer=COL,fuel=COL[,full=COL][,partial=COL]"));
    const QCommandLineOption decimal(
        QStringLiteral("decimal"),
        QStringLiteral("The decimal mark of the file's numbers, where they read both ways: comma "
                       "(15,021 is fifteen and a bit) or point."),
        QStringLiteral("comma|point"));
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
    command.options = {dry_run, units, date_order, decimal, columns};
    command.arguments = {{QStringLiteral("VEHICLE"), QStringLiteral("The vehicle."), QString()},
                         {QStringLiteral("FILE"), QStringLiteral("The CSV file."), QString()}};
    command.required_arguments = 2;
    command.arguments_wanted = QStringLiteral("a vehicle and a file");
    command.access = Access::Write;
    command.prepare = [dry_run, units, date_order, decimal,
                       columns](const Invocation& call) -> Result<Plan> {
        ImportOptions options;
        if (call.parser.isSet(units)) {
            if (Result<void> read = units_from_option(call.parser.value(units), options); !read) {
                return read.failure();
            }
        }
        if (call.parser.isSet(date_order) &&
            !date_order_from_option(call.parser.value(date_order), options.date_order)) {
            return fail(QStringLiteral("--date-order takes mdy, dmy or ymd"));
        }
        if (call.parser.isSet(decimal) &&
            !decimal_mark_from_option(call.parser.value(decimal), options.decimal)) {
            return fail(QStringLiteral("--decimal takes comma or point"));
        }
        options.command = QStringLiteral("mantivo import-fuel %1 %2")
                              .arg(shell_word(call.arguments[0]), shell_word(call.arguments[1]));
        if (call.parser.isSet(columns)) {
            const Result<ColumnMap> map = column_map_from_option(call.parser.value(columns));
            if (!map) {
                return map.failure();
            }
            options.columns = *map;
        }
        const bool only_show = call.parser.isSet(dry_run);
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
