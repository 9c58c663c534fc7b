#include "cli/commands/costs_command.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>

#include "cli/command_line.h"
#include "cli/commands/all_commands.h"
#include "cli/commands/status_command.h"
#include "cli/log_export.h"
#include "costs/currency_file.h"
#include "costs/money.h"
#include "shell/vehicle_selection_logic.h"
#include "store/values.h"
#include "units/unit_table.h"
#include "units/units_file.h"

namespace mantivo::cli {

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

QJsonValue rate_json(std::optional<double> rate) {
    return rate ? QJsonValue(*rate) : QJsonValue(QJsonValue::Null);
}

QJsonObject categories_json(const std::map<CostCategory, Money>& by_category) {
    QJsonObject o;
    for (const auto& [category, amount] : by_category) {
        o[category_code(category)] = qint64(amount.minor);
    }
    return o;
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
            width = std::max(width, line.caption.size() + 1);
        }
    }
    QString text;
    for (qsizetype i = 0; i < vehicles.size(); ++i) {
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
    QJsonArray list;
    for (const VehicleCostReport& v : vehicles) {
        const CostFigures& f = v.figures;
        QJsonObject o;
        o[QStringLiteral("vehicle")] = v.line;
        o[QStringLiteral("description")] = v.description;
        o[QStringLiteral("from")] = f.period.from.toString(Qt::ISODate);
        o[QStringLiteral("to")] = f.period.to.toString(Qt::ISODate);
        o[QStringLiteral("distance_unit")] = distance_code(v.units.distance);
        o[QStringLiteral("fuel_unit")] = fuel_code(v.units.fuel);
        o[QStringLiteral("by_category")] = categories_json(f.costs.by_category);
        o[QStringLiteral("total")] = qint64(f.costs.total.minor);
        o[QStringLiteral("distance")] = rate_json(f.costs.distance);
        o[QStringLiteral("per_distance")] = rate_json(f.costs.per_distance);
        o[QStringLiteral("per_fuel_unit")] = rate_json(f.costs.per_fuel_unit);
        o[QStringLiteral("per_month")] = rate_json(f.costs.per_month);
        o[QStringLiteral("per_day")] = rate_json(f.costs.per_day);
        o[QStringLiteral("kept_aside")] = f.kept_aside;
        QJsonArray months;
        for (const MonthCosts& m : f.months) {
            QJsonObject month;
            month[QStringLiteral("month")] = m.month.toString(QStringLiteral("yyyy-MM"));
            month[QStringLiteral("by_category")] = categories_json(m.by_category);
            month[QStringLiteral("total")] = qint64(m.total.minor);
            months.append(month);
        }
        o[QStringLiteral("months")] = months;
        list.append(o);
    }
    QJsonObject root;
    root[QStringLiteral("currency")] = currency;
    root[QStringLiteral("minor_digits")] = currency_minor_digits(currency);
    root[QStringLiteral("vehicles")] = list;
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

namespace {

// What the command was asked: the dates (invalid when not given) and the form.
struct CostsChoice {
    QDate from;
    QDate to;
    bool json = false;
};

// What is read of one vehicle while the data folder is held.
struct ReadVehicle {
    int index = 0;
    VehicleUnits units;
    VehicleCostData data;
};

Result<int> run_costs(Session& session, const QStringList& names, const CostsChoice& choice) {
    const Result<QList<int>> chosen = session.named_or_listed_vehicles(names);
    if (!chosen) {
        return chosen.failure();
    }
    const QList<int>& indices = *chosen;
    const Result<QString> currency = read_folder_currency(*session.dir, QLocale());
    if (!currency) {
        return currency.failure();
    }
    // Every file is read before anything is told: a vehicle whose files
    // cannot be read fails the command, with nothing written.
    QList<ReadVehicle> read;
    for (int index : indices) {
        const CarInfo& car = session.state->car_list[index];
        const auto failed = [&](const QString& why) {
            return fail(vehicle_list_line(car) + QStringLiteral(": ") + why);
        };
        Result<VehicleUnits> units = read_vehicle_units(*session.dir, car);
        if (!units) {
            return failed(units.error());
        }
        Result<VehicleCostData> data = read_vehicle_cost_data(*session.dir, car);
        if (!data) {
            return failed(data.error());
        }
        read.append({index, *units, std::move(data).value()});
    }
    session.let_go();  // everything is read

    QList<VehicleCostReport> reports;
    for (const ReadVehicle& v : read) {
        const CarInfo& car = session.state->car_list[v.index];
        const CostInputs inputs = cost_inputs(v.data);
        const CostPeriod period = command_period(choice.from, choice.to, session.today, inputs);
        reports.append({vehicle_list_line(car), car.description, v.units,
                        cost_figures(period, inputs, v.data)});
    }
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
        if (lo->isValid() && hi->isValid() && *hi < *lo) {
            return fail(QStringLiteral("--to lies before --from"));
        }
        if (lo->isValid() && !hi->isValid() && *lo > call.today) {
            return fail(QStringLiteral("--from lies after today: give --to as well"));
        }
        choice.from = *lo;
        choice.to = *hi;
        return Plan{false, [names = call.arguments, choice](Session& session) {
                        return run_costs(session, names, choice);
                    }};
    };
    return command;
}

}  // namespace mantivo::cli
