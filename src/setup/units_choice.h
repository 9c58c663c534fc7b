#pragma once

#include <QString>

#include "units/units.h"

namespace mantivo {

// The sentences of the units choice, made of the units dialog's words
// (distance_words, fuel_words, economy_words of the table of units): the
// profile screen's and the first setup screen's units button, and the
// question asked before a vehicle's figures are converted.

// "miles, US gallons, MPG (US)".
QString units_summary(const VehicleUnits& units);

// The units button's caption: "&Units: miles, US gallons, MPG (US)".
QString units_button_caption(const VehicleUnits& units);

// The question asked before a change of units converts the stored figures;
// and the note for a change of the economy figure alone, which converts
// nothing.
QString convert_figures_question(const VehicleUnits& from, const VehicleUnits& to);

}  // namespace mantivo
