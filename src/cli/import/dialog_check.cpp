#include "cli/import/dialog_check.h"

#include <cmath>

#include "cli/import/dates.h"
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

// The fuel log shows MPG with the picture "###.00": a figure that rounds to
// 1000 or more (or -1000 or less) does not fit it.
bool mpg_fits_log(float mpg) {
    const double shown = round_half_even(single_as_decimal(mpg), 2);
    return std::isfinite(shown) && std::abs(shown) < 1000.0;
}

}  // namespace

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
    // The rows are checked as if those before them had been added.
    SharedState after = state;
    for (const FuelRow& file_row : rows) {
        const auto refuse = [&](const QString& reason) {
            checked.refusals.append(QStringLiteral("line %1: %2").arg(file_row.line).arg(reason));
        };
        if (!file_row.problem.isEmpty()) {
            refuse(file_row.problem);
            continue;
        }
        const QDate date = file_row.date;
        if (!date.isValid()) {
            refuse(no_date_reason(file_row.date_cell));
            continue;
        }
        // The dialog's date box keeps two-digit years, read through the
        // window that moves with today: 80 years back to 19 ahead.
        if (expand_two_digit_year(date.year() % 100, today) != date.year()) {
            refuse(QStringLiteral("%1 lies outside the years %2 to %3 the program keeps")
                       .arg(date.toString(Qt::ISODate))
                       .arg(today.year() - 80)
                       .arg(today.year() + 19));
            continue;
        }
        const QString box_text = short_date(date);
        const QString gallons_refusal = gallons_box_refusal(file_row.gallons_text);
        if (!gallons_refusal.isEmpty()) {
            refuse(gallons_refusal);
            continue;
        }
        MileageUpdate update;
        const QList<MileageCheck> checks = mileage_update_checks(
            after, box_text, file_row.mileage_text, file_row.gallons_text, today, update, units);
        if (!checks.isEmpty() && is_refusal(checks.constLast())) {
            refuse(checks.constLast().text.trimmed());
            continue;
        }
        if (!mpg_fits_log(update.entry.mpg)) {
            refuse(QStringLiteral("its MPG of %1 does not fit the fuel log, which shows at most "
                                  "999.99")
                       .arg(format_picture(update.entry.mpg, u"0.00")));
            continue;
        }
        ImportRow row;
        row.line = file_row.line;
        row.entry = update.entry;
        row.mileage_text = file_row.mileage_text;
        row.cost = file_row.cost;
        for (const MileageCheck& check : checks) {
            row.questions.append(check.text.trimmed());
        }
        checked.rows.append(row);

        after.gas_count += 1;
        after.gas_log[after.gas_count] = update.entry;
        after.cur_mi = update.mileage;
        after.last_mi_date = date_to_ole(today);
    }
    return checked;
}

}  // namespace mantivo::cli
