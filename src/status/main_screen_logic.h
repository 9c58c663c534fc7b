#pragma once

#include <QPoint>
#include <QString>

#include "store/shared_state.h"

namespace mantivo {

// Where the main screen opens, in twips: on a screen of at least 12000 by
// 9000 twips (800 by 600 pixels) centred, on a smaller one at 1 twip from the
// top left corner.
QPoint main_screen_placement(int screen_width, int screen_height, int window_width,
                             int window_height);

// The current mileage as the main screen shows it: at least six digits,
// zeros in front of a shorter number (7 shows as 000007).
QString six_digit_mileage(qint32 mileage);

// Outcome of looking up the current vehicle in car_list.
enum class VehicleLookup {
    Found,      // the vehicle's part of the shared state is set
    NotFound,   // no record is described by car_name; nothing was set
    BadMileage  // a matching record's mileage is no 32-bit whole number
};

// Finds the vehicle whose description equals car_name (exactly, case
// matters) among car_list positions 1..count. Every position is looked at,
// so when several match the last one decides. For a match it sets car_index,
// setup_cur_mi and cur_mi (the leading number of the mileage text, rounded),
// car_file, gas_log_on and maint_log_on (the flag is exactly "YES") and
// last_mi_date, and gives the record's description in name.
VehicleLookup find_current_vehicle(SharedState& state, int count, QString& name);

// Sets the vehicle's part of the shared state from car_list position index,
// as find_current_vehicle does for a match (car_name is left alone).
VehicleLookup take_vehicle(SharedState& state, int index, QString& name);

}  // namespace mantivo
