/*
 * Defines the costs command. Its prepare checks --from, --to and --json before the data folder is
 * touched. Its plan then reads the units and cost inputs of every named or listed vehicle while
 * the session holds the folder, lets the folder go, and works out each vehicle's period and
 * figures. These are written either as aligned text or as JSON, in the data folder's currency.
 */
#include "cli/commands/costs_command.h"

#include <algorithm>

#include "cli/command_line.h"
#include "cli/commands/all_commands.h"
#include "cli/commands/status_command.h"
#include "cli/json_writer.h"
#include "cli/log_export.h"
#include "costs/currency_file.h"
#include "costs/money.h"
#include "shell/vehicle_selection_logic.h"
#include "store/values.h"
#include "units/unit_table.h"
#include "units/units_file.h"

namespace mantivo::cli {

// Turns the optional dates into a period. Both dates use the Dates choice; --from alone runs to
// today; --to alone keeps the start of the whole history but never after --to. With a history
// starting on 2020-03-01 and --to 2019-12-31, the period is 2019-12-31 to 2019-12-31. With neither
// date it is the whole history.
CostPeriod command_period(QDate from, QDate to, QDate today, const CostInputs& inputs) {
    if (from.isValid() && to.isValid()) {
        return period_for(PeriodChoice::Dates, today, inputs, from, to);
    }
    if (from.isValid()) {
        return {from, today};
    }
    const CostPeriod all = period_for(PeriodChoice::All, today, inputs);
    if (to.isValid()) {
        return {std::min(all.from, to), to};
    }
    return all;
}

namespace {

// Each category with a cost, by its code, in whole minor units.
void write_categories(JsonWriter& json, const std::map<CostCategory, Money>& by_category) {
    json.begin_object();
    for (const auto& [category, amount] : by_category) {
        // The key is the category's code and the value is in whole minor units, so 12.34 in a
        // two-digit currency is written as 1234.
        json.key(category_code(category).toLatin1().constData()).value(qint64(amount.minor));
    }
    json.end_object();
}

std::optional<qint64> minor_units(const std::optional<Money>& amount) {
    // An absent amount stays absent instead of becoming zero.
    return amount ? std::optional(qint64(amount->minor)) : std::nullopt;
}

}  // namespace

QString costs_text(const QList<VehicleCostReport>& vehicles, const QString& currency,
                   const QLocale& locale) {
    // The values of every vehicle in one column, after the widest caption.
    QList<QList<FigureLine>> figures;
    qsizetype width = 0;
    for (const VehicleCostReport& v : vehicles) {
        figures.append(cost_figure_lines(v.figures, v.units, currency, locale));
        for (const FigureLine& line : figures.last()) {
            // The width is the longest caption plus its colon, taken over all vehicles. Captions
            // "Total" and "Per distance" give 13, so every value starts in one column.
            width = std::max(width, line.caption.size() + 1);
        }
    }
    QString text;
    for (qsizetype i = 0; i < vehicles.size(); ++i) {
        // A blank line separates vehicles.
        if (i > 0) {
            text += QLatin1Char('\n');
        }
        text += vehicles[i].line + QLatin1Char('\n');
        for (const FigureLine& line : figures[i]) {
            text += QStringLiteral("  ") + (line.caption + QLatin1Char(':')).leftJustified(width) +
                    QStringLiteral("  ") + line.value + QLatin1Char('\n');
        }
    }
    return text;
}

QByteArray costs_json(const QList<VehicleCostReport>& vehicles, const QString& currency) {
    JsonWriter json;
    json.begin_object();
    json.key("currency").value(currency);
    // The number of minor digits lets a reader turn amounts back: 2 with a total of 1234 means
    // 12.34.
    json.key("minor_digits").value(currency_minor_digits(currency));
    json.key("vehicles").begin_array();
    for (const VehicleCostReport& v : vehicles) {
        const CostFigures& f = v.figures;
        json.begin_object();
        json.key("vehicle").value(v.line);
        json.key("description").value(v.description);
        json.key("from").value(f.period.from.toString(Qt::ISODate));
        json.key("to").value(f.period.to.toString(Qt::ISODate));
        json.key("distance_unit").value(distance_code(v.units.distance));
        json.key("fuel_unit").value(fuel_code(v.units.fuel));
        json.key("by_category");
        write_categories(json, f.costs.by_category);
        json.key("total").value(minor_units(f.costs.total));
        json.key("distance").value(f.costs.distance);
        json.key("per_distance").value(f.costs.per_distance);
        json.key("per_fuel_unit").value(f.costs.per_fuel_unit);
        json.key("per_month").value(f.costs.per_month);
        json.key("per_day").value(f.costs.per_day);
        json.key("kept_aside").value(f.kept_aside);
        json.key("months").begin_array();
        for (const MonthCosts& m : f.months) {
            json.begin_object();
            json.key("month").value(m.month.toString(QStringLiteral("yyyy-MM")));
            json.key("by_category");
            write_categories(json, m.by_category);
            // A month without a cost has no total, as the period has none.
            json.key("total").value(m.by_category.empty() ? std::nullopt
                                                          : std::optional(qint64(m.total.minor)));
            json.end_object();
        }
        json.end_array();
        json.end_object();
    }
    json.end_array();
    json.end_object();
    return json.finish();
}

namespace {

// What the command was asked: the dates (invalid when not given) and the form.
struct CostsChoice {
    QDate from;
    QDate to;
    bool json = false;
};

// What is kept of one vehicle read while the data folder is held: what its
// figures are worked out from, not its logs (fifty vehicles' logs at once
// would be tens of megabytes).
struct ReadVehicle {
    // The index is a position in session.state->car_list, looked up again after the folder is let
    // go to name the vehicle in the report.
    int index = 0;
    VehicleUnits units;
    CostInputs inputs;
};

Result<int> run_costs(Session& session, const QStringList& names, const CostsChoice& choice) {
    const Result<QList<int>> chosen = session.named_or_listed_vehicles(names);
    if (!chosen) {
        return chosen.failure();
    }
    const QList<int>& indices = *chosen;
    // The currency is read before any vehicle, so an unreadable currency fails the command before
    // vehicle files are read.
    const Result<QString> currency = read_folder_currency(*session.dir, QLocale());
    if (!currency) {
        return currency.failure();
    }
    // Every file is read before anything is told: a vehicle whose files
    // cannot be read fails the command, with nothing written.
    QList<ReadVehicle> read;
    for (int index : indices) {
        const CarInfo& car = session.state->car_list[index];
        // Each failure is told with the vehicle's selection-screen line in front of the reason.
        const auto failed = [&](const QString& why) {
            return fail(vehicle_list_line(car) + QStringLiteral(": ") + why);
        };
        Result<VehicleUnits> units = read_vehicle_units(*session.dir, car);
        if (!units) {
            return failed(units.error());
        }
        const Result<VehicleCostData> data = read_vehicle_cost_data(*session.dir, car);
        if (!data) {
            return failed(data.error());
        }
        read.append({index, *units, cost_inputs(*data)});
    }
    // The folder is freed before the figures are worked out and written; that work needs only what
    // is kept in read.
    session.let_go();  // everything is read

    QList<VehicleCostReport> reports;
    for (const ReadVehicle& v : read) {
        const CarInfo& car = session.state->car_list[v.index];
        const CostPeriod period = command_period(choice.from, choice.to, session.today, v.inputs);
        reports.append(
            {vehicle_list_line(car), car.description, v.units, cost_figures(period, v.inputs)});
    }
    // JSON is written even when there are no vehicles (an empty array); only the text form says
    // "No vehicles.".
    if (choice.json) {
        session.out << QString::fromUtf8(costs_json(reports, *currency));
    } else if (reports.isEmpty()) {
        session.out << "No vehicles.\n";
    } else {
        session.out << costs_text(reports, *currency, QLocale());
    }
    session.out.flush();
    return kExitOk;
}

}  // namespace

Command costs_command() {
    const QCommandLineOption json(QStringLiteral("json"), QStringLiteral("Report as JSON."));
    const QCommandLineOption from(QStringLiteral("from"),
                                  QStringLiteral("The period starts on DATE (else with the "
                                                 "vehicle's first cost or reading)."),
                                  QStringLiteral("DATE"));
    const QCommandLineOption to(QStringLiteral("to"),
                                QStringLiteral("The period ends on DATE (else today)."),
                                QStringLiteral("DATE"));
    Command command;
    command.name = QStringLiteral("costs");
    command.usage = {QStringLiteral("[VEHICLE] [--from DATE] [--to DATE]")};
    command.summary = {QStringLiteral("what each vehicle cost over a period")};
    command.about = QStringLiteral(
        "For each vehicle, or the one named: its costs over the period (by default all of its "
        "history) by category and in total, the distance driven, the cost per distance unit, "
        "the fuel's price per fuel unit, and the cost per month and per day, in the data "
        "folder's currency. A figure that cannot be worked out (no distance driven, no fuel "
        "bought, no costs) is shown as \"—\" (null in the JSON, where amounts are whole minor "
        "units and rates minor units per unit).");
    command.options = {from, to, json};
    command.arguments = {optional_vehicle()};
    command.arguments_wanted = QStringLiteral("at most one vehicle");
    // The options are captured by value because prepare is called after this function returns.
    command.prepare = [json, from, to](const Invocation& call) -> Result<Plan> {
        CostsChoice choice;
        choice.json = call.parser.isSet(json);
        const Result<QDate> lo = option_date(call, from);
        if (!lo) {
            return lo.failure();
        }
        const Result<QDate> hi = option_date(call, to);
        if (!hi) {
            return hi.failure();
        }
        // Equal dates pass and give a one-day period.
        if (lo->isValid() && hi->isValid() && *hi < *lo) {
            return fail(QStringLiteral("--to lies before --from"));
        }
        // Without --to the period would end today, before this start, so this is refused.
        if (lo->isValid() && !hi->isValid() && *lo > call.today) {
            return fail(QStringLiteral("--from lies after today: give --to as well"));
        }
        choice.from = *lo;
        choice.to = *hi;
        // The words and the choice are copied in, because the plan runs after prepare returns;
        // dry_run is false, so the command's access alone decides how the folder is opened.
        return Plan{false, [names = call.arguments, choice](Session& session) {
                        return run_costs(session, names, choice);
                    }};
    };
    return command;
}

}  // namespace mantivo::cli
