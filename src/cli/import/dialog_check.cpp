#include "cli/import/dialog_check.h"

#include <cmath>
#include <span>

#include "cli/import/dates.h"
#include "fuel/fuel_figures.h"
#include "fuel/mileage_update_logic.h"
#include "store/ole_date.h"
#include "store/values.h"

namespace mantivo::cli {
namespace {

bool is_refusal(const MileageCheck& check) {
    return check.kind != MileageCheck::Kind::Question;
}

// Why the dialog's gallons box would not take the text, or nothing. An empty
// text or a zero is left to the dialog's own check.
QString gallons_box_refusal(const QString& text) {
    if (!text.isEmpty() && !is_gallons_text(text)) {
        return gallons_not_numeric_message();
    }
    if (text.size() > kGallonsBoxWidth) {
        return QStringLiteral(
                   "the gallons \"%1\" are longer than the %2 characters the update "
                   "dialog's gallons box takes")
            .arg(text)
            .arg(kGallonsBoxWidth);
    }
    return QString();
}

}  // namespace

// The fuel log shows MPG with the picture "###.00": a figure that rounds to
// 1000 or more (or -1000 or less) does not fit it.
bool mpg_fits_log(float mpg) {
    const double shown = round_half_even(single_as_decimal(mpg), 2);
    return std::isfinite(shown) && std::abs(shown) < 1000.0;
}

QString row_refusal(const FuelRow& row, QDate today) {
    if (!row.problem.isEmpty()) {
        return row.problem;
    }
    if (!row.date.isValid()) {
        return no_date_reason(row.date_cell);
    }
    // The dialog's date box keeps two-digit years, read through the window
    // that moves with today: 80 years back to 19 ahead.
    if (expand_two_digit_year(row.date.year() % 100, today) != row.date.year()) {
        return QStringLiteral("%1 lies outside the years %2 to %3 the program keeps")
            .arg(row.date.toString(Qt::ISODate))
            .arg(today.year() - 80)
            .arg(today.year() + 19);
    }
    return gallons_box_refusal(row.gallons_text);
}

double running_average(const SharedState& state) {
    return log_average_mpg(std::span<const GasEntry>(state.gas_log.data() + 1, state.gas_count))
        .value_or(0.0);
}

TypedRow type_into_dialog(const SharedState& state, const VehicleUnits& units, const FuelRow& row,
                          QDate today, const LogAverage& average) {
    TypedRow typed;
    typed.refusal = row_refusal(row, today);
    if (!typed.refusal.isEmpty()) {
        return typed;
    }
    MileageUpdate update;
    const QList<MileageCheck> checks = mileage_update_checks(
        state, short_date(row.date), row.mileage_text, row.gallons_text, today, update, units);
    if (!checks.isEmpty() && is_refusal(checks.constLast())) {
        typed.refusal = checks.constLast().text.trimmed();
        return typed;
    }
    if (!mpg_fits_log(update.entry.mpg)) {
        typed.refusal =
            QStringLiteral("its MPG of %1 does not fit the fuel log, which shows at most 999.99")
                .arg(format_picture(update.entry.mpg, u"0.00"));
        return typed;
    }
    typed.entry = update.entry;
    // Without a fill-up before it the log has no average: the dialog's
    // comparison with 0 says nothing of the row, its upper bound still does.
    const bool no_average = !average.value();
    const bool above_highest =
        single_as_decimal(update.entry.mpg) > scale_threshold(80, ThresholdKind::Economy, units);
    for (const MileageCheck& check : checks) {
        if (no_average && !above_highest && check.text == values_plausible_question()) {
            continue;
        }
        typed.questions.append(check.text.trimmed());
    }
    return typed;
}

Result<CheckedRows> check_as_dialog(const SharedState& state, const VehicleUnits& units,
                                    const QList<FuelRow>& rows, QDate today) {
    if (state.gas_count + rows.size() > kMaxLogEntries) {
        return fail(QStringLiteral("The fuel log holds %1 entries; %2 more would pass the %3 it "
                                   "can hold.")
                        .arg(state.gas_count)
                        .arg(rows.size())
                        .arg(kMaxLogEntries));
    }
    CheckedRows checked;
    checked.rows.reserve(rows.size());
    // The rows are checked as if those before them had been added, and the
    // main screen had worked out the log's average again after each.
    SharedState after = state;
    LogAverage average(std::span<const GasEntry>(state.gas_log.data() + 1, state.gas_count));
    for (const FuelRow& file_row : rows) {
        const TypedRow typed = type_into_dialog(after, units, file_row, today, average);
        if (!typed.refusal.isEmpty()) {
            checked.refusals.append(
                QStringLiteral("line %1: %2").arg(file_row.line).arg(typed.refusal));
            continue;
        }
        ImportRow row;
        row.line = file_row.line;
        row.entry = typed.entry;
        row.mileage_text = file_row.mileage_text;
        row.gallons_text = file_row.gallons_text;
        row.cost = file_row.cost;
        row.questions = typed.questions;
        checked.rows.append(std::move(row));

        after.gas_count += 1;
        after.gas_log[after.gas_count] = typed.entry;
        after.cur_mi = typed.entry.mileage;
        after.last_mi_date = date_to_ole(today);
        average.add(typed.entry);
        if (const double figure = average.value().value_or(0.0); figure != 0.0) {
            after.avg_mpg = figure;
        }
    }
    return checked;
}

}  // namespace mantivo::cli
