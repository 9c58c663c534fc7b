#include "cli/log_export.h"

#include <charconv>

#include "cli/csv.h"
#include "cli/needed_files.h"
#include "fuel/fuel_figures.h"
#include "fuel/fuel_log_logic.h"
#include "maintlog/maint_log_logic.h"
#include "store/input_checks.h"
#include "store/maint_log_file.h"
#include "store/ole_date.h"
#include "store/values.h"
#include "units/units_file.h"

namespace mantivo::cli {
namespace {

// The ends of an open range.
const QDate kEarliest(1, 1, 1);
const QDate kLatest(9999, 12, 31);

QString iso(QDate date) {
    return date.isValid() ? date.toString(Qt::ISODate) : QString();
}

// The shortest decimal text that reads back as the stored single.
QString single_text(float value) {
    char text[32];
    const auto written = std::to_chars(text, text + sizeof text, value);
    return QString::fromLatin1(text, written.ptr - text);
}

// The vehicle's log file, which the export reads whole: it must be there and
// end in a complete record (the windows make do with less).
Result<void> check_log(const DataDir& dir, const QString& name, int record_size) {
    const Result<QString> path = dir.data_file(name);
    if (!path) {
        return path.failure();
    }
    return check_needed_file(*path, record_size);
}

QString trimmed_right(const QString& text) {
    qsizetype end = text.size();
    while (end > 0 && text[end - 1].isSpace()) {
        --end;
    }
    return text.left(end);
}

// The current vehicle's units (car_list position car_index), after a check
// that its log is whole.
Result<VehicleUnits> units_and_whole_log(const SharedState& state, const DataDir& dir,
                                         const QString& log_name, int record_size) {
    Result<VehicleUnits> units = read_vehicle_units(dir, state.car_list[state.car_index]);
    if (!units) {
        return units;
    }
    if (const Result<void> whole = check_log(dir, log_name, record_size); !whole) {
        return whole.failure();
    }
    return units;
}

}  // namespace

QDate parse_command_date(const QString& text, QDate today) {
    const QString t = text.trimmed();
    const QDate iso_date = QDate::fromString(t, QStringLiteral("yyyy-MM-dd"));
    if (iso_date.isValid()) {
        return iso_date;
    }
    return parse_month_first_date(t, today);
}

Result<QString> export_fuel_csv(SharedState& state, const DataDir& dir, QDate from, QDate to) {
    if (!state.gas_log_on) {
        return fail(QStringLiteral("This vehicle keeps no fuel log."));
    }
    const Result<VehicleUnits> read_units =
        units_and_whole_log(state, dir, fuel_log_file_name(state.car_file), kGasEntrySize);
    if (!read_units) {
        return read_units.failure();
    }
    const VehicleUnits& units = *read_units;
    if (QString error; !read_gas_view(state, dir, error)) {
        return fail(error);
    }
    const FuelLogListing listing =
        from.isValid() || to.isValid()
            ? update_log(state.gas_view, state.gas_view_count, from.isValid() ? from : kEarliest,
                         to.isValid() ? to : kLatest)
            : list_fuel_log(state.gas_view, state.gas_view_count);
    QString csv = csv::record({QStringLiteral("date"), distance_column(units.distance),
                               fuel_column(units.fuel), economy_column(units.economy)});
    for (const FuelLogRow& row : listing.rows) {
        const GasEntry& e = state.gas_view[row.entry];
        const double shown =
            units.is_default() ? double(e.mpg) : shown_economy(single_as_decimal(e.mpg), units);
        csv += csv::record({iso(ole_to_date(e.date)), QString::number(e.mileage),
                            single_text(e.gallons), format_picture(shown, u"0.00")});
    }
    return csv;
}

Result<QString> export_maint_csv(SharedState& state, const DataDir& dir, QDate from, QDate to) {
    if (!state.maint_log_on) {
        return fail(QStringLiteral("This vehicle keeps no maintenance log."));
    }
    const Result<VehicleUnits> read_units =
        units_and_whole_log(state, dir, maintenance_log_file_name(state.car_file), kMaintEntrySize);
    if (!read_units) {
        return read_units.failure();
    }
    const VehicleUnits& units = *read_units;
    if (QString error; !load_maint_log(state, dir, error)) {
        return fail(error);
    }
    QList<int> positions;
    if (from.isValid() || to.isValid()) {
        positions =
            positions_in_range(state.maint_log, state.maint_count,
                               from.isValid() ? from : kEarliest, to.isValid() ? to : kLatest);
    } else {
        for (int i = 1; i <= state.maint_count; ++i) {
            positions.append(i);
        }
    }
    QString csv = csv::record(
        {QStringLiteral("date"), distance_column(units.distance), QStringLiteral("description")});
    for (int i : positions) {
        const MaintEntry& e = state.maint_log[i];
        csv += csv::record({iso(entry_date(e)), QString::number(e.mileage), trimmed_right(e.text)});
    }
    return csv;
}

}  // namespace mantivo::cli
