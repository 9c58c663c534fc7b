#pragma once

#include <QString>

#include "store/data_dir.h"
#include "store/result.h"
#include "store/shared_state.h"
#include "store/store_change.h"

namespace mantivo {

// Reads carinfo.dat into car_list, position k for record k. Positions above the
// count keep what they held. A missing file, a damaged record or more than 50
// vehicles fail; the records before the failure are in car_list and counted
// (count is set on failure too, which is why it is not the result's value).
Result<void> read_car_list(SharedState& state, const DataDir& dir, int& count);

// Reads records 1..38 of the item file into svc_items; a missing file is
// created empty. Items whose slots lie beyond the end of a short file are zero
// records. Fails on an unreadable file or a damaged record.
Result<void> read_service_items(SharedState& state, const DataDir& dir, const QString& file);

// Writes svc_items positions first..last into their records of the item file,
// creating the file when it is missing: each record in its slot, in place,
// as one change of the store, so a failure or a crash leaves it as it was.
Result<void> write_service_items(const SharedState& state, const DataDir& dir, const QString& file,
                                 int first, int last);

// The same write as one step of a larger change: the item file's bytes as
// they are now with the slots first..last replaced. The caller holds the
// writer lock.
Result<void> add_service_items(StoreChange& change, const SharedState& state, const DataDir& dir,
                               const QString& file, int first, int last);

// The names of a vehicle's files: its item file and, as its flags say, its
// ".gas" and ".log" files.
QStringList vehicle_file_names(const CarInfo& car);

// The messages the screens show for failures of the item file.
QString service_items_read_failure_message();
QString service_items_write_failure_message();
QString car_list_failure_message();

}  // namespace mantivo
