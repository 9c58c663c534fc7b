#include "cli/import/duplicates.h"

#include <cmath>
#include <optional>
#include <set>
#include <tuple>

#include "store/input_checks.h"
#include "store/ole_date.h"
#include "store/values.h"

namespace mantivo::cli {
namespace {

// A fill-up as the fuel log stores it: the day, the odometer reading and the
// gallons as a single-precision figure.
using LogKey = std::tuple<qint64, qint32, float>;

std::set<LogKey> keys_of_log(std::span<const GasEntry> log) {
    std::set<LogKey> keys;
    for (const GasEntry& e : log) {
        const QDate date = ole_to_date(e.date);
        if (date.isValid() && std::isfinite(e.gallons)) {
            keys.insert({date.toJulianDay(), e.mileage, e.gallons});
        }
    }
    return keys;
}

// Whether the fuel log holds the row already: the same day, the odometer
// reading the dialog would store and the gallons converted to a single as
// the dialog converts them.
bool is_in_log(const std::set<LogKey>& keys, const FuelRow& row) {
    if (!row.problem.isEmpty() || !row.date.isValid() || row.mileage_text.isEmpty() ||
        !is_digits_only(row.mileage_text) || !is_gallons_text(row.gallons_text)) {
        return false;
    }
    const std::optional<qint32> mileage =
        to_int32(round_half_even(leading_number(row.mileage_text)));
    if (!mileage) {
        return false;
    }
    const float gallons = float(leading_number(row.gallons_text));
    return keys.count({row.date.toJulianDay(), *mileage, gallons}) > 0;
}

}  // namespace

NewRows drop_rows_in_log(std::span<const GasEntry> log, QList<FuelRow> rows) {
    const std::set<LogKey> keys = keys_of_log(log);
    NewRows fresh;
    for (FuelRow& row : rows) {
        if (is_in_log(keys, row)) {
            ++fresh.skipped;
        } else {
            fresh.rows.append(std::move(row));
        }
    }
    return fresh;
}

}  // namespace mantivo::cli
