/*
 * Finds fill-ups an import would take twice: rows repeated in the file, matched exactly on every
 * field of a key, and rows the fuel log already holds, matched loosely on the whole odometer
 * reading, a day either way and fuel within the rounding its text shows. Both steps keep the order
 * of the rows they pass on, and each log entry can account for one row at most.
 */
#include "cli/import/duplicates.h"

#include <cmath>
#include <map>
#include <optional>
#include <tuple>

#include "store/input_checks.h"
#include "store/ole_date.h"
#include "store/values.h"

namespace mantivo::cli {
namespace {

// What makes two rows of a file the same fill-up.
using RowKey = std::tuple<qint64, QString, QString, double, double, bool, bool, qint64>;

// A row with no cost keys its cost as -1.
RowKey key_of(const FuelRow& row) {
    return {row.date.toJulianDay(),
            row.mileage_text,
            row.gallons_text,
            row.odometer,
            row.fuel,
            row.partial,
            row.missed,
            row.cost ? row.cost->minor : -1};
}

// "4 and 9", "4, 9 and 12".
QString lines_text(const QList<int>& lines) {
    // The only caller passes at least two lines, so takeLast never meets an empty list.
    QStringList numbers;
    for (int line : lines) {
        numbers.append(QString::number(line));
    }
    const QString last = numbers.takeLast();
    return numbers.isEmpty() ? last
                             : numbers.join(QStringLiteral(", ")) + QStringLiteral(" and ") + last;
}

// The row's odometer reading as the dialog would store it, when the row is
// written as the dialog takes it.
std::optional<qint32> typed_mileage(const FuelRow& row) {
    // A row the dialog would refuse gets no reading and so never matches the log; nor does one
    // whose rounded reading to_int32 cannot give.
    if (!row.problem.isEmpty() || !row.date.isValid() || row.mileage_text.isEmpty() ||
        !is_digits_only(row.mileage_text) || !is_gallons_text(row.gallons_text)) {
        return std::nullopt;
    }
    return to_int32(round_half_even(leading_number(row.mileage_text)));
}

// How far two fuel figures may lie apart and still be one fill-up rounded
// two ways: one unit of the last decimal the text keeps, 0.01 at least.
double fuel_tolerance(const QString& gallons_text) {
    // Counts the digits after the first point: "18.2" gives a tolerance of 0.1, "18" gives 1.0,
    // and both "18.21" and "18.205" give 0.01.
    const qsizetype point = gallons_text.indexOf(QLatin1Char('.'));
    const qsizetype decimals = point < 0 ? 0 : gallons_text.size() - point - 1;
    return decimals >= 2 ? 0.01 : std::pow(10.0, -double(decimals));
}

bool same_fill_up(const GasEntry& entry, bool opening, const FuelRow& row, qint32 mileage) {
    const QDate date = ole_to_date(entry.date);
    // The readings must be equal and the dates at most a day apart either way; an entry whose date
    // cannot be read never matches.
    if (entry.mileage != mileage || !date.isValid() || std::abs(date.daysTo(row.date)) > 1) {
        return false;
    }
    if (opening) {
        return true;
    }
    const double apart =
        std::abs(single_as_decimal(entry.gallons) - leading_number(row.gallons_text));
    // A hair above the tolerance: 18.21 - 18.2 is not exactly 0.01 in doubles.
    return apart <= fuel_tolerance(row.gallons_text) + 1e-9;
}

}  // namespace

UniqueRows drop_repeated_rows(QList<FuelRow> rows) {
    UniqueRows unique;
    std::map<RowKey, qsizetype> first_of;  // the key's first row, in unique.rows
    std::map<qsizetype, QList<int>> lines_of;
    for (FuelRow& row : rows) {
        // Rows to be refused later get no key, so identical ones are each kept and each reported.
        if (!row.problem.isEmpty() || !row.date.isValid()) {
            unique.rows.append(std::move(row));
            continue;
        }
        const RowKey key = key_of(row);
        const auto found = first_of.find(key);
        if (found == first_of.end()) {
            first_of.emplace(key, unique.rows.size());
            unique.rows.append(std::move(row));
            continue;
        }
        // The first repeat of a key seeds its list with the kept row's line, so each group names
        // all of its lines.
        QList<int>& lines = lines_of[found->second];
        if (lines.isEmpty()) {
            lines.append(unique.rows[found->second].line);
        }
        lines.append(row.line);
        ++unique.repeated;
    }
    if (!lines_of.empty()) {
        QStringList groups;
        // The map is ordered by the kept row's index, so groups are named in the order their first
        // rows stand.
        for (const auto& [index, lines] : lines_of) {
            groups.append(QStringLiteral("lines ") + lines_text(lines));
        }
        unique.notes.append(QStringLiteral("Fill-ups written more than once in the file are "
                                           "taken once: %1.")
                                .arg(groups.join(QStringLiteral("; "))));
    }
    return unique;
}

NewRows drop_rows_in_log(std::span<const GasEntry> log, QList<FuelRow> rows) {
    std::vector<bool> matched(log.size(), false);
    NewRows fresh;
    for (FuelRow& row : rows) {
        const std::optional<qint32> mileage = typed_mileage(row);
        bool in_log = false;
        // Entries are tried in log order, and the first unmatched one that fits takes the row.
        for (size_t i = 0; mileage && !in_log && i < log.size(); ++i) {
            const bool opening = i == 0 && log[i].gallons == 0.0f;
            if (!matched[i] && same_fill_up(log[i], opening, row, *mileage)) {
                matched[i] = true;
                in_log = true;
            }
        }
        if (in_log) {
            ++fresh.skipped;
        } else {
            fresh.rows.append(std::move(row));
        }
    }
    return fresh;
}

}  // namespace mantivo::cli
