#pragma once

#include <QString>

#include "store/data_dir.h"
#include "store/records.h"
#include "store/shared_state.h"

namespace mantivo {

// A vehicle's line on the selection screen: its year, one blank and its
// description ("1999 Blue Sedan").
QString vehicle_list_line(const CarInfo& car);

// A record whose year and description are both empty gets no line.
bool is_listed_line(const QString& line);

// How deleting a vehicle ended.
enum class VehicleDeleted {
    Yes,
    Stale,   // carinfo.dat is no longer the list shown: nothing was deleted
    Failed,  // a file could not be written or removed: nothing was deleted
};

// Deletes the vehicle at car_list position `position` of the count vehicles
// shown: the shortened vehicle list and the removal of the vehicle's item
// file, and its ".gas" and ".log" files as its flags say, are one change,
// whole or absent. It works under the writer lock from carinfo.dat as it is
// now and refuses (Stale) when that is no longer the list the screen shows.
// On success car_list is shortened; error holds the detail otherwise.
VehicleDeleted delete_vehicle(SharedState& state, const DataDir& dir, int count, int position,
                              QString& error);

}  // namespace mantivo
