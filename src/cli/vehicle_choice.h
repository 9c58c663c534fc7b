#pragma once

#include <QString>

#include "store/result.h"
#include "store/shared_state.h"

namespace mantivo::cli {

// Finds the vehicle a command names among car_list positions 1..count: by its
// description ("Blue Sedan") or by its line on the selection screen ("1999
// Blue Sedan"), exactly, or else regardless of case. A name that fits no
// vehicle, or more than one, is an error that lists the vehicles.
// The value is the vehicle's car_list position.
Result<int> choose_vehicle(const SharedState& state, int count, const QString& name);

// The lines of the vehicles, one per line, indented, for error texts.
QString vehicle_lines(const SharedState& state, int count);

}  // namespace mantivo::cli
