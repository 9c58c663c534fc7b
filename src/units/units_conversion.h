#pragma once

#include <QString>
#include <optional>

#include "store/data_dir.h"
#include "store/records.h"
#include "store/store_change.h"
#include "units/units_file.h"

namespace mantivo {

// A change of a vehicle's units converts every figure it keeps, once, in one
// change of the store: the mileage text of its record in carinfo.dat, its
// fuel log (odometer, fuel, the stored per-entry figure), its maintenance
// log's mileages, its service items' mileage intervals and last-service
// mileages, and its units file. A change of the economy figure shown alone
// rewrites the units file only: the stored figure is distance per fuel unit
// whatever figure is shown.

// The widest current mileage the mileage boxes take (six digits).
inline constexpr qint32 kMostMileageText = 999999;

// A fuel quantity in other units. A quantity as the fuel box takes it (at
// most three decimals) converts to the nearest float that converts back to
// it, so a change and back gives every typed quantity as it was typed; a
// converted quantity coming back is taken to the three-decimal figure it was
// converted from when one lies within a millionth of it.
float convert_fuel_figure(float quantity, FuelUnit from, FuelUnit to);

// The stored per-entry figure (distance per fuel unit) in other units: the
// nearest float. A figure worked out from a fill-up uses every bit of its
// float, so the conversion cannot always be undone exactly: a change and
// back moves it by at most one step of a float (a ten-millionth of it), the
// first time only; from then on it stays.
float convert_economy_figure(float figure, const VehicleUnits& from, const VehicleUnits& to);

// A mileage of a record (odometer, interval, last service) in other units:
// 0 and the date-only marker 9999999 stay; nothing when it does not fit 32
// bits.
std::optional<qint32> convert_record_mileage(qint32 mileage, DistanceUnit from, DistanceUnit to);

// The current mileage text of a vehicle's record in other units: empty stays
// empty. Nothing when the reading does not fit the mileage boxes.
std::optional<QString> convert_mileage_text(const QString& text, DistanceUnit from,
                                            DistanceUnit to);

// One service item converted; false when a mileage does not fit.
[[nodiscard]] bool convert_service_item(ServiceItem& item, DistanceUnit from, DistanceUnit to);

// A vehicle whose units were changed (or already were the ones asked for).
struct UnitsChanged {
    CarInfo car;  // the vehicle's record as it is after the change
    VehicleUnits from;
};

// The steps of the conversion of the vehicle whose record is record
// `position` of carinfo.dat, added to change. The files are read as they
// are now: the caller holds the writer lock. Refused (in the user's words)
// when a converted figure does not fit its field; failed when a file cannot
// be read or is damaged. change is then left as it was given.
Result<void> add_units_conversion(StoreChange& change, const DataDir& dir, int position,
                                  const CarInfo& car, const VehicleUnits& from,
                                  const VehicleUnits& to);

// Changes the units of the vehicle whose base file name is car_file to `to`,
// converting its stored figures, whole or not at all, under the writer lock.
// Refused when a converted figure does not fit its field; failed (a reason for
// the log) when no vehicle of carinfo.dat has these files, a file of the
// vehicle cannot be read or is damaged, or the change could not be saved.
// Nothing is changed unless it succeeds.
Result<UnitsChanged> change_vehicle_units(const DataDir& dir, const QString& car_file,
                                          const VehicleUnits& to);

// The message shown when the change is refused or fails.
QString units_not_changed_message(const QString& reason);

}  // namespace mantivo
