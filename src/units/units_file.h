#pragma once

#include <QByteArray>
#include <QString>

#include "store/data_dir.h"
#include "store/records.h"
#include "store/result.h"
#include "store/store_change.h"
#include "units/units.h"

namespace mantivo {

// The units file: a small file of the store's own beside the vehicle's files,
// named after its base file name (Blueedan.units). It is an ordinary file, so
// backups and restores carry it; the older program never opens it. It names
// the vehicle it was written for (a vehicle deleted by the older program
// leaves its file behind, and a new vehicle of the same base file name must
// not take it over). A missing file means the default units.
QString units_file_name(const QString& car_file);
QByteArray units_file_bytes(const VehicleUnits& units, const CarInfo& car);
// Reads the bytes: fails with a reason when they are damaged. A file written
// for another vehicle gives the default units.
Result<VehicleUnits> decode_units_file(const QByteArray& bytes, const CarInfo& car);

// The vehicle's units from its file; the default units when it has none.
// Fails when the file cannot be read or is damaged (a vehicle's figures are
// never read in units it does not keep).
Result<VehicleUnits> read_vehicle_units(const DataDir& dir, const CarInfo& car);

// The units written as one step of a larger change (creating a vehicle,
// changing its units with its converted figures): the default units remove
// the file, so such a vehicle's folder holds exactly what the older program
// knows.
void add_units_change(StoreChange& change, const CarInfo& car, const VehicleUnits& units);
// The units saved as a change of their own.
Result<void> save_vehicle_units(const DataDir& dir, const CarInfo& car, const VehicleUnits& units);

}  // namespace mantivo
