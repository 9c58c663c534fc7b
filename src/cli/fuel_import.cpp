#include "cli/fuel_import.h"

#include <algorithm>
#include <memory>
#include <span>
#include <utility>

#include "cli/import/boxes.h"
#include "cli/import/costs.h"
#include "cli/import/duplicates.h"
#include "cli/import/fold.h"
#include "cli/import/merge.h"
#include "cli/import/unit_words.h"
#include "cli/import/units.h"
#include "costs/cost_summary.h"
#include "costs/currency_file.h"
#include "fuel/fuel_figures.h"
#include "fuel/mileage_update_logic.h"
#include "store/input_checks.h"
#include "store/ole_date.h"
#include "store/record_file.h"
#include "store/store_change.h"
#include "store/values.h"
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

// The file's line a refusal names ("line 4: ...").
int refusal_line(const QString& refusal) {
    return refusal.section(QLatin1Char(' '), 1, 1).remove(QLatin1Char(':')).toInt();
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
    const QList<DateCell> cells = date_cells(table->rows);
    const Result<DateOrder> settled_order = settle_date_order(cells, order, today);
    if (!settled_order) {
        return settled_order.failure();
    }
    const Result<QList<QDate>> dates = read_dates(cells, *settled_order, today);
    if (!dates) {
        return dates.failure();
    }
    ImportPlan plan;
    plan.shape = table->shape;
    plan.file_distance = units->distance;
    plan.file_fuel = units->fuel;
    plan.date_order = *settled_order;
    plan.decimal_comma = table->decimal_comma;
    plan.currency = currency;
    QStringList dropped = table->dropped;
    for (const QString& kept : options.kept_columns) {
        dropped.removeAll(kept);
    }
    plan.notes = shape_notes(table->shape) + units->notes + dropped_notes(dropped);

    plan.file_rows = int(table->rows.size());

    QList<FuelRow> rows = rows_in_vehicle_units(*table, *dates, *units, vehicle);
    read_costs(*table, currency, rows);
    UniqueRows unique = drop_repeated_rows(std::move(rows));
    rows = std::move(unique.rows);
    plan.repeated = unique.repeated;
    plan.notes += unique.notes;
    if (!units->typed) {
        FoldedRows folded = fold_partials(std::move(rows));
        BoxedRows boxed = type_into_boxes(std::move(folded.rows), units->converts);
        rows = std::move(boxed.rows);
        plan.notes += folded.notes + boxed.notes;
        plan.partials_left_out = folded.partials_left_out;
    }
    const std::span<const GasEntry> log(state.gas_log.data() + 1, state.gas_count);
    NewRows fresh = drop_rows_in_log(log, std::move(rows));
    plan.skipped = fresh.skipped;

    // Rows at or below the vehicle's reading, dated no later than the log's
    // last entry, go into the log in odometer order; the rest follow it as
    // the dialog would add them (and refuse those that cannot follow it).
    const qint32 reading = std::max(state.cur_mi, log.empty() ? 0 : log.back().mileage);
    const QDate last_date = log.empty() ? QDate() : ole_to_date(log.back().date);
    QList<FuelRow> history;
    QList<FuelRow> after;
    for (FuelRow& row : fresh.rows) {
        const std::optional<qint32> mileage =
            row.problem.isEmpty() && is_digits_only(row.mileage_text)
                ? to_int32(round_half_even(leading_number(row.mileage_text)))
                : std::nullopt;
        const bool before_last =
            row.date.isValid() && (!last_date.isValid() || row.date <= last_date);
        (mileage && *mileage <= reading && before_last ? history : after).append(std::move(row));
    }
    if (history.isEmpty()) {
        Result<CheckedRows> checked = check_as_dialog(state, vehicle, after, today);
        if (!checked) {
            return checked.failure();
        }
        plan.rows = std::move(checked->rows);
        plan.refusals = std::move(checked->refusals);
    } else {
        if (state.gas_count + fresh.rows.size() > kMaxLogEntries) {
            return fail(QStringLiteral("The fuel log holds %1 entries; %2 more would pass the %3 "
                                       "it can hold.")
                            .arg(state.gas_count)
                            .arg(fresh.rows.size())
                            .arg(kMaxLogEntries));
        }
        MergedLog merged = merge_into_log(log, history, vehicle, today);
        // The rows after the log's last reading are checked against the
        // merged log, as if typed after it.
        auto merged_state = std::make_unique<SharedState>(state);
        merged_state->gas_count = int(merged.entries.size());
        for (qsizetype i = 0; i < merged.entries.size(); ++i) {
            merged_state->gas_log[i + 1] = merged.entries[i].entry;
        }
        if (const double average = running_average(*merged_state); average != 0.0) {
            merged_state->avg_mpg = average;
        }
        Result<CheckedRows> checked = check_as_dialog(*merged_state, vehicle, after, today);
        if (!checked) {
            return checked.failure();
        }
        plan.rows = std::move(merged.rows);
        plan.log_after = std::move(merged.entries);
        for (ImportRow& row : checked->rows) {
            plan.log_after.append({row.entry, 0, int(plan.rows.size())});
            plan.rows.append(std::move(row));
        }
        plan.refusals = merged.refusals + checked->refusals;
        std::stable_sort(
            plan.refusals.begin(), plan.refusals.end(),
            [](const QString& a, const QString& b) { return refusal_line(a) < refusal_line(b); });
        plan.notes += merged.notes;
    }
    for (const ImportRow& row : plan.rows) {
        if (row.entry.mileage > state.cur_mi) {
            plan.mileage_after = row.mileage_text;
        }
    }
    return plan;
}

Result<void> add_fuel_import(StoreChange& change, const SharedState& state, const DataDir& dir,
                             const ImportPlan& plan, QDate today, FuelImportWrite& write) {
    const QString log_name = fuel_log_file_name(state.car_file);
    const Result<QString> named = dir.data_file(log_name);
    if (!named) {
        return named.failure();
    }
    const QString& path = *named;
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
    // A log rewritten must still be, entry for entry, the one the rows were
    // merged into; file_positions: where each entry of the sorted log stands
    // in the file (from 1).
    QList<int> file_positions;
    if (!plan.log_after.isEmpty()) {
        const Result<QList<GasEntry>> on_disk =
            record_file::read_all<GasEntry>(path, kMaxLogEntries);
        if (!on_disk) {
            return fail(on_disk.error() + QStringLiteral("; nothing was added."));
        }
        for (int p = 1; p <= int(on_disk->size()); ++p) {
            file_positions.append(p);
        }
        std::stable_sort(file_positions.begin(), file_positions.end(), [&](int a, int b) {
            return (*on_disk)[a - 1].mileage < (*on_disk)[b - 1].mileage;
        });
        for (int i = 0; i < int(file_positions.size()); ++i) {
            if (encode_record((*on_disk)[file_positions[i] - 1]) !=
                encode_record(state.gas_log[i + 1])) {
                return changed_meanwhile(path);
            }
        }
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
    VehicleCosts& costs = write.costs;
    costs = cost_data->costs;
    // The costs are set in memory (a log rewrite's moves on a change of its
    // own that is never committed), and the costs file, with all of them,
    // goes into the real change once.
    StoreChange cost_steps(dir);
    bool& costs_change = write.costs_changed;
    QList<GasEntry>& log_after = write.log_after;
    if (plan.log_after.isEmpty()) {
        // Appended after the last complete entry, as the dialog appends.
        for (qsizetype i = 0; i < plan.rows.size(); ++i) {
            const ImportRow& row = plan.rows[i];
            change.write_at(log_name, (count + i) * kSlotSize, encode_record(row.entry));
            if (row.cost) {
                set_entry_cost(costs, int(count + i + 1), row.entry, row.cost->minor);
                costs_change = true;
            }
        }
    } else {
        // The whole log written anew in odometer order; each entry's cost
        // goes where its entry goes (an MPG worked out again keeps the
        // entry's fingerprint), a dropped entry's goes with it.
        QList<int> new_positions(file_positions.size(), 0);
        QList<QByteArray> records;
        for (int k = 0; k < int(plan.log_after.size()); ++k) {
            const MergedEntry& entry = plan.log_after[k];
            log_after.append(entry.entry);
            records.append(encode_record(entry.entry));
            if (entry.from_log > 0) {
                new_positions[file_positions[entry.from_log - 1] - 1] = k + 1;
            }
        }
        if (!costs.empty()) {
            add_log_rewrite(cost_steps, car, costs, CostLog::Fuel, new_positions);
            costs_change = true;
        }
        for (int k = 0; k < int(plan.log_after.size()); ++k) {
            const MergedEntry& entry = plan.log_after[k];
            if (entry.row >= 0 && plan.rows[entry.row].cost) {
                set_entry_cost(costs, k + 1, entry.entry, plan.rows[entry.row].cost->minor);
                costs_change = true;
            }
        }
        change.replace(log_name, record_file::whole_file_bytes(records));
    }
    if (!plan.mileage_after.isEmpty()) {
        car.mileage = plan.mileage_after;
        car.mileage_date = date_to_ole(today);
        change.write_at(kCarInfoFile, qint64(state.car_index - 1) * kSlotSize, encode_record(car));
    }
    write.car = car;
    return success();
}

void take_fuel_import(SharedState& state, const ImportPlan& plan, const FuelImportWrite& write) {
    const QList<GasEntry>& log_after = write.log_after;
    state.car_list[state.car_index] = write.car;
    if (plan.log_after.isEmpty()) {
        for (const ImportRow& row : plan.rows) {
            state.gas_count += 1;
            state.gas_log[state.gas_count] = row.entry;
        }
    } else {
        std::copy(log_after.cbegin(), log_after.cend(), state.gas_log.begin() + 1);
        state.gas_count = int(log_after.size());
    }
}

Result<void> apply_fuel_import(SharedState& state, const DataDir& dir, const ImportPlan& plan,
                               QDate today) {
    if (plan.rows.isEmpty() || !plan.refusals.isEmpty()) {
        return fail(QStringLiteral("Nothing to add."));
    }
    // Checked and written under the writer lock, from the files as they are
    // now: the rows were checked against the log as it was read.
    WriterLock lock(dir);
    if (Result<void> locked = lock.acquire(); !locked) {
        return locked;
    }
    // The new entries and their costs, and the vehicle's mileage when it
    // rises, in the same change: all or none are saved.
    StoreChange change(dir);
    FuelImportWrite write;
    if (Result<void> added = add_fuel_import(change, state, dir, plan, today, write); !added) {
        return added;
    }
    if (write.costs_changed) {
        add_costs_change(change, write.car, write.costs);
    }
    if (Result<void> saved = change.commit(); !saved) {
        return saved;
    }
    take_fuel_import(state, plan, write);
    return success();
}

}  // namespace mantivo::cli
