#include "cli/fuel_import.h"

#include <algorithm>
#include <span>
#include <utility>

#include "cli/import/boxes.h"
#include "cli/import/costs.h"
#include "cli/import/duplicates.h"
#include "cli/import/fold.h"
#include "cli/import/unit_words.h"
#include "cli/import/units.h"
#include "costs/cost_summary.h"
#include "costs/currency_file.h"
#include "fuel/fuel_figures.h"
#include "fuel/mileage_update_logic.h"
#include "store/ole_date.h"
#include "store/record_file.h"
#include "store/store_change.h"
#include "store/writer_lock.h"

namespace mantivo::cli {
namespace {

// "a", "a and b", "a, b and c".
QString and_list(const QStringList& items) {
    if (items.size() <= 1) {
        return items.join(QString());
    }
    return items.mid(0, items.size() - 1).join(QStringLiteral(", ")) + QStringLiteral(" and ") +
           items.constLast();
}

// What the report says of the file's shape: whose export it is read as.
QStringList shape_notes(ImportShape shape) {
    if (shape == ImportShape::Own || shape == ImportShape::Mapped) {
        return {};
    }
    return {QStringLiteral("Read as %1's export.").arg(shape_name(shape))};
}

// What the report says of the file's columns not kept, each named once.
QStringList dropped_notes(const QStringList& dropped) {
    if (dropped.isEmpty()) {
        return {};
    }
    QStringList quoted;
    for (const QString& name : dropped) {
        quoted.append(QLatin1Char('"') + name + QLatin1Char('"'));
    }
    return {dropped.size() == 1
                ? QStringLiteral("The file's column %1 is not kept: the fuel log has no place "
                                 "for it, or works it out itself.")
                      .arg(quoted.first())
                : QStringLiteral("The file's columns %1 are not kept: the fuel log has no place "
                                 "for them, or works them out itself.")
                      .arg(and_list(quoted))};
}

QList<DateCell> date_cells(const QList<ShapeRow>& rows) {
    QList<DateCell> cells;
    for (const ShapeRow& row : rows) {
        cells.append({row.line, row.date});
    }
    return cells;
}

}  // namespace

Result<void> units_from_option(const QString& text, ImportOptions& options) {
    const Result<std::pair<DistanceUnit, FuelUnit>> units = units_of_option(text);
    if (!units) {
        return units.failure();
    }
    options.distance = units->first;
    options.fuel = units->second;
    return success();
}

// The steps of the import, one after the other (fuel_import.h lists them).
Result<ImportPlan> plan_fuel_import(const SharedState& state, const VehicleUnits& vehicle,
                                    const QString& text, const ImportOptions& options,
                                    const QString& currency, QDate today) {
    if (!state.gas_log_on) {
        return fail(QStringLiteral("This vehicle keeps no fuel log."));
    }
    const Result<ShapeTable> table = read_shape(
        text, {.columns = options.columns, .decimal = options.decimal, .command = options.command});
    if (!table) {
        return table.failure();
    }
    if (table->rows.isEmpty()) {
        return fail(QStringLiteral("The file holds no fill-ups below its header row."));
    }
    const bool holds_costs = std::any_of(table->rows.cbegin(), table->rows.cend(),
                                         [](const ShapeRow& row) { return !row.cost.isEmpty(); });
    if (holds_costs && !table->cost_currency.isEmpty() && table->cost_currency != currency) {
        return fail(QStringLiteral("its costs are in %1, and this data folder keeps its costs in "
                                   "%2: they would be relabelled, not converted. Change the "
                                   "folder's currency in Settings, or leave the cost column out.")
                        .arg(table->cost_currency,
                             currency.isEmpty() ? QStringLiteral("no currency") : currency));
    }
    const Result<FileUnits> units = settle_units(*table, options.distance, options.fuel, vehicle);
    if (!units) {
        return units.failure();
    }
    const DateOrder order =
        options.date_order != DateOrder::Unsettled ? options.date_order : table->declared_order;
    const Result<QList<QDate>> dates = read_dates(date_cells(table->rows), order, today);
    if (!dates) {
        return dates.failure();
    }
    ImportPlan plan;
    plan.shape = table->shape;
    plan.currency = currency;
    plan.notes = shape_notes(table->shape) + units->notes + dropped_notes(table->dropped);

    QList<FuelRow> rows = rows_in_vehicle_units(*table, *dates, *units, vehicle);
    read_costs(*table, currency, rows);
    if (!units->typed) {
        FoldedRows folded = fold_partials(std::move(rows));
        BoxedRows boxed = type_into_boxes(std::move(folded.rows), units->converts);
        rows = std::move(boxed.rows);
        plan.notes += folded.notes + boxed.notes;
    }
    NewRows fresh = drop_rows_in_log(
        std::span<const GasEntry>(state.gas_log.data() + 1, state.gas_count), std::move(rows));
    plan.skipped = fresh.skipped;
    Result<CheckedRows> checked = check_as_dialog(state, vehicle, fresh.rows, today);
    if (!checked) {
        return checked.failure();
    }
    plan.rows = std::move(checked->rows);
    plan.refusals = std::move(checked->refusals);
    return plan;
}

Result<void> apply_fuel_import(SharedState& state, const DataDir& dir, const ImportPlan& plan,
                               QDate today) {
    if (plan.rows.isEmpty() || !plan.refusals.isEmpty()) {
        return fail(QStringLiteral("Nothing to add."));
    }
    const Result<QString> named = dir.data_file(fuel_log_file_name(state.car_file));
    if (!named) {
        return named.failure();
    }
    const QString& path = *named;
    // Checked and written under the writer lock, from the files as they are
    // now: the rows were checked against the log as it was read.
    WriterLock lock(dir);
    if (Result<void> locked = lock.acquire(); !locked) {
        return locked;
    }
    const qint64 count = record_file::complete_count(path, kGasEntrySize);
    CarInfo car;
    bool changed = false;
    const auto changed_meanwhile = [](const QString& file) {
        return fail(QStringLiteral("%1 changed while the import was checked; nothing was added.")
                        .arg(file));
    };
    if (count != state.gas_count) {
        return changed_meanwhile(path);
    }
    QString read_error;
    if (!read_current_vehicle(state, dir, car, changed, read_error)) {
        // A record that cannot be read keeps its own reason.
        return changed ? changed_meanwhile(*dir.data_file(kCarInfoFile))
                       : fail(read_error + QStringLiteral("; nothing was added."));
    }
    // The costs as the files hold them now: a costs file that cannot be read
    // stops the import, and no change replaces it.
    const Result<VehicleCostData> cost_data = read_vehicle_cost_data(dir, car);
    if (!cost_data) {
        return fail(cost_data.error() + QStringLiteral("; nothing was added."));
    }
    if (cost_data->currency != plan.currency) {
        return changed_meanwhile(*dir.data_file(kCurrencyFileName));
    }
    VehicleCosts costs = cost_data->costs;
    car.mileage = plan.rows.constLast().mileage_text;
    car.mileage_date = date_to_ole(today);
    // The new entries go where appends would place them, their costs and the
    // vehicle's mileage follow them in the same change: all or none are saved.
    StoreChange change(dir);
    // Each cost is set on a change of its own that is never committed, and
    // the costs file, with all of them, goes into the real change once.
    StoreChange cost_steps(dir);
    bool any_cost = false;
    for (qsizetype i = 0; i < plan.rows.size(); ++i) {
        const ImportRow& row = plan.rows[i];
        change.write_at(fuel_log_file_name(state.car_file), (count + i) * kSlotSize,
                        encode_record(row.entry));
        if (row.cost) {
            add_entry_cost_change(cost_steps, car, costs, int(count + i + 1), row.entry,
                                  row.cost->minor);
            any_cost = true;
        }
    }
    if (any_cost) {
        add_costs_change(change, car, costs);
    }
    change.write_at(kCarInfoFile, qint64(state.car_index - 1) * kSlotSize, encode_record(car));
    if (Result<void> saved = change.commit(); !saved) {
        return saved;
    }
    state.car_list[state.car_index] = car;
    for (const ImportRow& row : plan.rows) {
        state.gas_count += 1;
        state.gas_log[state.gas_count] = row.entry;
    }
    return success();
}

}  // namespace mantivo::cli
