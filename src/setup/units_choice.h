#pragma once

#include <QString>

#include "store/vehicle_units.h"

namespace mantivo {

// The words of the units choice: the lists of the units dialog, the profile
// screen's and the first setup screen's units button, and the question
// asked before a vehicle's figures are converted.
QString distance_words(DistanceUnit unit);    // "Miles", "Kilometres"
QString fuel_words(FuelUnit unit);            // "US gallons", "Imperial gallons", "Litres"
QString economy_words(EconomyFigure figure);  // "MPG (US)", "MPG (imperial)", "km/L", "L/100 km"

// "miles, US gallons, MPG (US)".
QString units_summary(const VehicleUnits& units);

// The units button's caption: "&Units: miles, US gallons, MPG (US)".
QString units_button_caption(const VehicleUnits& units);

// The question asked before a change of units converts the stored figures;
// and the note for a change of the economy figure alone, which converts
// nothing.
QString convert_figures_question(const VehicleUnits& from, const VehicleUnits& to);

// The mileage words of the setup screens for a vehicle's distance unit:
// "Miles" / "km" in the interval heading, "miles" / "km" in texts.
QString interval_heading(DistanceUnit unit);      // "Increment (Miles)" / "Increment (km)"
QString last_mileage_heading(DistanceUnit unit);  // "Last Serviced (Mileage)" / "... (km)"

}  // namespace mantivo
