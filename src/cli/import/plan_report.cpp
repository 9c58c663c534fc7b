/*
 * Turns an ImportPlan into the words of its report: plan_report_lines gives the dry run's lines
 * and import_done_lines the lines after a saved import, and the remaining public functions give
 * short phrases on how the file was read. The helpers in the anonymous namespace build the pieces
 * both reports share: an amount with its currency, the total of the costs, the counted reasons
 * nothing was added, and the mileage phrase. Both reports end with plan.notes. plan_report_lines
 * checks refusals before anything else, so a plan with any refused row never lists fill-ups, skips
 * or costs.
 */
#include "cli/import/plan_report.h"

#include "cli/import/costs.h"
#include "costs/cost_summary.h"
#include "store/ole_date.h"
#include "store/values.h"
#include "units/unit_table.h"

namespace mantivo::cli {
namespace {

// An amount as the export writes it, with its currency: "41.50 EUR".
QString amount_text(Money amount, const QString& currency) {
    // With no currency the bare number is returned, so no trailing space is left.
    const QString number = cost_cell(amount, currency);
    return currency.isEmpty() ? number : number + QLatin1Char(' ') + currency;
}

// "Costs found: 2 of the fill-ups, 90.00 EUR in all." (lead "Costs found");
// empty when no fill-up has a cost.
QString costs_text(const ImportPlan& plan, const char* lead) {
    // Only rows that carry a cost are counted and summed, so "2 of the fill-ups" can be fewer than
    // plan.rows.size().
    int with_cost = 0;
    Money total;
    for (const ImportRow& row : plan.rows) {
        if (row.cost) {
            ++with_cost;
            total += *row.cost;
        }
    }
    // Returning empty lets both callers leave the costs line out entirely.
    if (with_cost == 0) {
        return QString();
    }
    return QStringLiteral("%1: %2 of the fill-ups, %3 in all.")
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
    // When every row of the file was skipped, the wording names the whole file ("all 4 rows are",
    // "the file's one row is"); otherwise the count stands alone, e.g. 2 skipped of 5 file rows
    // gives "2 rows are already in its fuel log".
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
        // The "0 full fill-ups: " lead is added only when partials are the sole reason, e.g. "0
        // full fill-ups: 1 partial fill-up with no full one after it was left out".
        reasons.append(reasons.isEmpty() ? QStringLiteral("0 full fill-ups: ") + partials
                                         : partials);
    }
    // An empty string results when all three counts are zero.
    return reasons.join(QStringLiteral("; "));
}

// "would become 28400" or "stays 61000": the vehicle's mileage after the
// import, which never goes down.
QString mileage_after_text(const ImportPlan& plan, const CarInfo& car, const char* rises) {
    // An empty mileage_after means the mileage does not change, so the car's current reading is
    // shown; otherwise the caller's lead ("would become ", "is now ") precedes the new value.
    return plan.mileage_after.isEmpty() ? QStringLiteral("stays ") + car.mileage.trimmed()
                                        : QLatin1String(rises) + plan.mileage_after;
}

}  // namespace

QString fill_up_text(const ImportRow& row, const VehicleUnits& units, const QString& currency) {
    // The opening row holds no fuel, so only its date and odometer are printed.
    if (row.opening) {
        return QStringLiteral("line %1: %2  %3 %4  the log's opening reading")
            .arg(row.line)
            .arg(ole_to_date(row.entry.date).toString(Qt::ISODate))
            .arg(row.entry.mileage)
            .arg(distance_name(units.distance));
    }
    // With default units the stored mpg is printed as it is; otherwise it is converted to the
    // vehicle's economy unit, then formatted with two decimals.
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

QString refusals_text(const ImportPlan& plan) {
    if (plan.refusals.isEmpty()) {
        return QString();
    }
    // The text begins in lower case so it can be embedded in other sentences.
    return QStringLiteral("nothing was imported; ") +
           (plan.refusals.size() == 1 ? QStringLiteral("this row is")
                                      : QStringLiteral("these rows are")) +
           QStringLiteral(" refused:\n  ") + plan.refusals.join(QStringLiteral("\n  "));
}

QStringList plan_report_lines(const ImportPlan& plan, const VehicleUnits& units, const CarInfo& car,
                              const QString& vehicle_line) {
    QStringList lines;
    if (!plan.refusals.isEmpty()) {
        lines = refusals_text(plan).split(QLatin1Char('\n'));
        // Splitting on the newlines makes each refused row its own indented line, and the first
        // letter is capitalised because the report starts with it.
        lines.first()[0] = lines.first()[0].toUpper();
        return lines;
    }
    // No rows to add, with no refusals, means every row was skipped, repeated or left out, and the
    // reasons say which.
    if (plan.rows.isEmpty()) {
        lines.append(QStringLiteral("Nothing to add to %1: %2. Nothing was written.")
                         .arg(vehicle_line, nothing_added_reasons(plan)));
        return lines + plan.notes;
    }
    lines.append(
        QStringLiteral("Would add %1 fill-up(s) to %2:").arg(plan.rows.size()).arg(vehicle_line));
    for (const ImportRow& row : plan.rows) {
        lines.append(QStringLiteral("  ") + fill_up_text(row, units, plan.currency));
        for (const QString& question : row.questions) {
            lines.append(QStringLiteral("    the update dialog would ask: ") + question);
        }
    }
    // Skipped rows are mentioned only when there are some.
    if (plan.skipped > 0) {
        lines.append(
            QStringLiteral("Would skip %1 already in its fuel log.").arg(rows(plan.skipped)));
    }
    if (const QString costs = costs_text(plan, "Costs found"); !costs.isEmpty()) {
        lines.append(costs);
    }
    lines.append(QStringLiteral("Its mileage %1. Nothing was written.")
                     .arg(mileage_after_text(plan, car, "would become ")));
    return lines + plan.notes;
}

QStringList import_done_lines(const ImportPlan& plan, const CarInfo& car,
                              const QString& vehicle_line) {
    // Same mileage phrase as the dry run, with "is now " in place of "would become ".
    QString added = QStringLiteral("Added %1 fill-up(s) to %2; its mileage %3.")
                        .arg(plan.rows.size())
                        .arg(vehicle_line, mileage_after_text(plan, car, "is now "));
    if (plan.skipped > 0) {
        added += QStringLiteral(" Skipped %1 already in its fuel log.").arg(rows(plan.skipped));
    }
    QStringList lines{added};
    if (const QString costs = costs_text(plan, "Costs kept"); !costs.isEmpty()) {
        lines.append(costs);
    }
    return lines + plan.notes;
}

QString tracker_text(const ImportPlan& plan) {
    // Own and Mapped have fixed wording; every other shape is named through shape_name.
    switch (plan.shape) {
        case ImportShape::Own:
            return QStringLiteral("this program's own export");
        case ImportShape::Mapped:
            return QStringLiteral("a CSV file read by the columns named");
        default:
            return QStringLiteral("%1's export").arg(shape_name(plan.shape));
    }
}

QString file_units_text(const ImportPlan& plan) {
    return QStringLiteral("%1 and %2")
        .arg(distance_name(plan.file_distance), fuel_name(plan.file_fuel));
}

QString date_order_text(DateOrder order) {
    switch (order) {
        case DateOrder::DayFirst:
            return QStringLiteral("day first (15/6/2024)");
        case DateOrder::YearFirst:
            return QStringLiteral("year first (24-06-15)");
        case DateOrder::MonthFirst:
            return QStringLiteral("month first (6/15/2024)");
        // Unsettled, like any value not listed, falls through to the phrase after the switch.
        case DateOrder::Unsettled:
            break;
    }
    return QStringLiteral("read the same in any order");
}

QString decimal_mark_text(bool decimal_comma) {
    return decimal_comma ? QStringLiteral("comma (15,5)") : QStringLiteral("point (15.5)");
}

}  // namespace mantivo::cli
