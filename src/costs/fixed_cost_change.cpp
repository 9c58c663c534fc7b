/*
 * Changes a vehicle's costs file under the writer lock. Each function acquires the lock first,
 * rereads what is on disk and commits one StoreChange, so an edit or a move is built from the
 * files as they are and not from what the window showed. Setting aside copies the file's bytes
 * under a fresh dated name and removes the original in the same change.
 */
#include "costs/fixed_cost_change.h"

#include "costs/cost_file.h"
#include "store/store_change.h"
#include "store/store_files.h"
#include "store/writer_lock.h"

namespace mantivo {

namespace {
// A costs file set aside is moved whole through the journal; one larger than
// this is no costs file of the program (they stay far below 4 MB).
constexpr qint64 kMostSetAsideBytes = 64 * 1024 * 1024;
}  // namespace

Result<VehicleCostData> save_fixed_cost(const DataDir& dir, const CarInfo& car, FixedCostEdit edit,
                                        const FixedCost& shown, const FixedCost& edited) {
    WriterLock lock(dir);
    if (const Result<void> locked = lock.acquire(); !locked) {
        return locked.failure();
    }
    // A read that fails returns before any change is built, so a damaged costs file is never
    // overwritten by the save.
    Result<VehicleCostData> data = read_vehicle_cost_data(dir, car);
    if (!data) {
        return data.failure();
    }
    QList<FixedCost>& fixed = data->costs.fixed;
    if (edit == FixedCostEdit::Add) {
        fixed.append(edited);
    } else {
        // The edit is matched by value among the reread fixed costs; with two equal entries the
        // first is changed or deleted, and no equal entry means the list changed since it was
        // shown.
        const qsizetype at = fixed.indexOf(shown);
        if (at < 0) {
            return refuse(records_changed_message());
        }
        if (edit == FixedCostEdit::Change) {
            fixed[at] = edited;
        } else {
            fixed.removeAt(at);
        }
    }
    StoreChange change(dir);
    add_costs_change(change, car, data->costs);
    if (const Result<void> saved = change.commit(); !saved) {
        return saved.failure();
    }
    return data;
}

QString set_aside_name(const DataDir& dir, const QString& name, QDate today) {
    const QString first = name + QStringLiteral(".damaged-") + today.toString(Qt::ISODate);
    QString candidate = first;
    // Tries the plain dated name first, then appends -2, -3 and so on until the folder has no file
    // of that name.
    for (int k = 2; dir.data_file_exists(candidate); ++k) {
        candidate = first + QLatin1Char('-') + QString::number(k);
    }
    return candidate;
}

Result<QString> set_aside_cost_file(const DataDir& dir, const CarInfo& car, QDate today) {
    WriterLock lock(dir);
    if (const Result<void> locked = lock.acquire(); !locked) {
        return locked.failure();
    }
    const QString name = cost_file_name(car.file_name);
    const Result<std::optional<QByteArray>> bytes = read_side_file(dir, name, kMostSetAsideBytes);
    if (!bytes) {
        return bytes.failure();
    }
    if (!*bytes) {
        // Gone meanwhile: nothing is left to set aside.
        return refuse(records_changed_message());
    }
    const QString aside = set_aside_name(dir, name, today);
    StoreChange change(dir);
    change.replace(aside, **bytes);
    change.remove(name);
    if (const Result<void> saved = change.commit(); !saved) {
        return saved.failure();
    }
    return aside;
}

}  // namespace mantivo
