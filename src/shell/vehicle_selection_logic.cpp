#include "shell/vehicle_selection_logic.h"

#include "costs/cost_file.h"
#include "store/notes_file.h"
#include "store/record_file.h"
#include "store/store_change.h"
#include "store/vehicle_files.h"
#include "store/writer_lock.h"
#include "units/units_file.h"

namespace mantivo {

QString vehicle_list_line(const CarInfo& car) {
    return car.year + QLatin1Char(' ') + car.description;
}

bool is_listed_line(const QString& line) {
    return !line.isEmpty() && line != QLatin1String(" ");
}

VehicleDeleted delete_vehicle(SharedState& state, const DataDir& dir, int count, int position,
                              QString& error) {
    if (position < 1 || position > count || count > kMaxVehicles) {
        error = QStringLiteral("No vehicle at position %1 of %2.").arg(position).arg(count);
        return VehicleDeleted::Failed;
    }
    WriterLock lock(dir);
    if (const Result<void> locked = lock.acquire(); !locked) {
        error = locked.error();
        return VehicleDeleted::Failed;
    }
    QList<QByteArray> slot_list;
    if (const Result<void> read =
            record_file::read_slots(*dir.data_file(kCarInfoFile), kMaxVehicles, slot_list);
        !read) {
        error = read.error();
        return VehicleDeleted::Failed;
    }
    // The list on disk must be the one shown, record for record.
    bool same = slot_list.size() == count;
    for (int i = 1; same && i <= count; ++i) {
        CarInfo on_disk;
        same = decode_record(slot_list[i - 1], on_disk) &&
               encode_record(on_disk) == encode_record(state.car_list[i]);
    }
    if (!same) {
        error = QStringLiteral("carinfo.dat is no longer the vehicle list shown.");
        return VehicleDeleted::Stale;
    }

    const CarInfo& removed = state.car_list[position];
    QList<QByteArray> remaining;
    for (int i = 1; i <= count; ++i) {
        if (i != position) {
            remaining.append(encode_record(state.car_list[i]));
        }
    }
    StoreChange change(dir);
    change.replace(kCarInfoFile, record_file::whole_file_bytes(remaining));
    for (const QString& name : vehicle_file_names(removed)) {
        if (!DataDir::is_plain_file_name(name)) {
            error = QStringLiteral("\"%1\" is not a file name of the data directory.").arg(name);
            return VehicleDeleted::Failed;
        }
        change.remove(name);
    }
    // Its units file goes with it (none removed where it has none).
    change.remove(units_file_name(removed.file_name));
    // And its costs file, whatever it holds: the costs belong to the vehicle.
    add_costs_removal(change, removed);
    // And its notes file: a vehicle made later under the same file name
    // starts without them.
    change.remove(notes_file_name(removed.file_name));
    if (const Result<void> saved = change.commit(); !saved) {
        error = saved.error();
        return VehicleDeleted::Failed;
    }
    for (int i = position; i < count; ++i) {
        state.car_list[i] = state.car_list[i + 1];
    }
    return VehicleDeleted::Yes;
}

}  // namespace mantivo
