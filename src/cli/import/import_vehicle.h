#pragma once

#include <QString>

#include "store/data_dir.h"
#include "store/records.h"
#include "store/result.h"
#include "store/shared_state.h"
#include "units/units.h"

namespace mantivo::cli {

// What an import into a vehicle needs besides the file: the vehicle's record
// and line of the vehicle list, its units and the data folder's currency.
struct ImportVehicle {
    CarInfo car;
    QString line;  // "1999 Blue Sedan"
    VehicleUnits units;
    QString currency;
};

// Takes vehicle `index` of state's car list as the current vehicle and loads
// its fuel log as the main screen does (gas_log sorted by mileage, gas_count,
// avg_mpg), for plan_fuel_import. Fails, naming the vehicle, on a mileage
// that is no number, a vehicle without a fuel log, a fuel log that cannot be
// read whole, or a units or costs file that cannot be read: nothing is to
// be imported then.
Result<ImportVehicle> load_import_vehicle(SharedState& state, const DataDir& dir, int index);

// The text of an import file, read as UTF-8 (a byte order mark is left to
// the CSV reader); fails naming the file and the reason.
Result<QString> read_import_file(const QString& file_name);

}  // namespace mantivo::cli
