#include "cli/log_export.h"

#include <QHash>
#include <charconv>
#include <optional>
#include <type_traits>

#include "cli/csv.h"
#include "cli/import/costs.h"
#include "cli/needed_files.h"
#include "costs/cost_file.h"
#include "costs/currency_file.h"
#include "fuel/fuel_figures.h"
#include "fuel/fuel_log_logic.h"
#include "maintlog/maint_log_logic.h"
#include "store/input_checks.h"
#include "store/maint_log_file.h"
#include "store/ole_date.h"
#include "store/record_file.h"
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

// The export's cost column of one log: the folder's currency, and the cost of
// each entry found by its bytes. The windows' order (a stable sort) keeps
// entries of the same bytes in their file order, so the k-th such entry of
// the listing is the k-th of the file and takes that one's cost.
class CostColumn {
public:
    QString header() const { return cost_column(currency_); }

    // The next entry of the listing with these bytes: its cost, empty when
    // it has none.
    template <typename Entry>
    QString take(const Entry& entry) {
        QList<std::optional<Money>>& costs = by_bytes_[encode_record(entry)];
        if (costs.isEmpty()) {
            return QString();
        }
        const std::optional<Money> cost = costs.takeFirst();
        return cost ? cost_cell(*cost, currency_) : QString();
    }

    // Read from the log's file (log_name) and the vehicle's costs file. The
    // other log is not read: its costs are not exported, and a fault of its
    // file does not stop this export. Fails, naming the file, when the costs
    // or the currency cannot be read: an export without the costs it should
    // hold would be wrong.
    template <typename Entry>
    static Result<CostColumn> read(const SharedState& state, const DataDir& dir,
                                   const QString& log_name) {
        const Result<QString> path = dir.data_file(log_name);
        if (!path) {
            return path.failure();
        }
        const Result<QList<Entry>> file = record_file::read_all<Entry>(*path, kMaxLogEntries);
        if (!file) {
            return file.failure();
        }
        const CarInfo& car = state.car_list[state.car_index];
        constexpr bool fuel = std::is_same_v<Entry, GasEntry>;
        Result<VehicleCosts> costs = Result<VehicleCosts>(VehicleCosts{});
        if constexpr (fuel) {
            costs = read_vehicle_costs(dir, car, *file, {});
        } else {
            costs = read_vehicle_costs(dir, car, {}, *file);
        }
        if (!costs) {
            return fail(costs.error() +
                        QStringLiteral(" Nothing was exported: the export would leave out its "
                                       "costs."));
        }
        const Result<QString> currency = read_folder_currency(dir);
        if (!currency) {
            return currency.failure();
        }
        QHash<int, Money> cost_at;
        for (const EntryCost& cost : costs->matched) {
            if (cost.log == (fuel ? CostLog::Fuel : CostLog::Maint)) {
                cost_at.insert(cost.position, Money{cost.cents});
            }
        }
        CostColumn column;
        column.currency_ = *currency;
        for (qsizetype i = 0; i < file->size(); ++i) {
            const int position = int(i + 1);
            column.by_bytes_[encode_record(file->at(i))].append(
                cost_at.contains(position) ? std::optional<Money>(cost_at.value(position))
                                           : std::nullopt);
        }
        return column;
    }

private:
    QString currency_;
    QHash<QByteArray, QList<std::optional<Money>>> by_bytes_;
};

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
    Result<CostColumn> costs =
        CostColumn::read<GasEntry>(state, dir, fuel_log_file_name(state.car_file));
    if (!costs) {
        return costs.failure();
    }
    const FuelLogListing listing =
        from.isValid() || to.isValid()
            ? update_log(state.gas_view, state.gas_view_count, from.isValid() ? from : kEarliest,
                         to.isValid() ? to : kLatest)
            : list_fuel_log(state.gas_view, state.gas_view_count);
    QString csv =
        csv::record({QStringLiteral("date"), distance_column(units.distance),
                     fuel_column(units.fuel), economy_column(units.economy), costs->header()});
    // Every entry takes its place among those of the same bytes, also those
    // the range leaves out, so the costs stay with their own entries.
    QList<QString> cost_of(state.gas_view_count + 1);
    for (int i = 1; i <= state.gas_view_count; ++i) {
        cost_of[i] = costs->take(state.gas_view[i]);
    }
    for (const FuelLogRow& row : listing.rows) {
        const GasEntry& e = state.gas_view[row.entry];
        const double shown =
            units.is_default() ? double(e.mpg) : shown_economy(single_as_decimal(e.mpg), units);
        csv += csv::record({iso(ole_to_date(e.date)), QString::number(e.mileage),
                            single_text(e.gallons), format_picture(shown, u"0.00"),
                            cost_of[row.entry]});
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
    Result<CostColumn> costs =
        CostColumn::read<MaintEntry>(state, dir, maintenance_log_file_name(state.car_file));
    if (!costs) {
        return costs.failure();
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
    QString csv = csv::record({QStringLiteral("date"), distance_column(units.distance),
                               QStringLiteral("description"), costs->header()});
    // Every entry takes its place among those of the same bytes, also those
    // the range leaves out, so the costs stay with their own entries.
    QList<QString> cost_of(state.maint_count + 1);
    for (int i = 1; i <= state.maint_count; ++i) {
        cost_of[i] = costs->take(state.maint_log[i]);
    }
    for (int i : positions) {
        const MaintEntry& e = state.maint_log[i];
        csv += csv::record(
            {iso(entry_date(e)), QString::number(e.mileage), trimmed_right(e.text), cost_of[i]});
    }
    return csv;
}

}  // namespace mantivo::cli
