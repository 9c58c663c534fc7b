#pragma once

#include <QString>

#include "units/units.h"

namespace mantivo {

// The captions and headings of the windows and reports that show a vehicle's
// figures, in its units. A vehicle in miles, US gallons and MPG gets the
// captions the windows always had; any other names its units in the words of
// the table of units:
//   odometer readings and distances: "MILEAGE" becomes "KILOMETRES"
//     ("Mileage:" "Kilometres:", "Miles" "km");
//   fuel: "GALLONS" becomes "LITRES" or "IMP GALLONS";
//   economy: "MPG" becomes "KM/L", "L/100 KM" or "MPG (IMP)".
// Each caption of a window keeps its own form (heading, label, sentence).
struct UnitCaptions {
    // Odometer readings.
    QString odometer_heading;  // "MILEAGE": grid and report headings, dialog headings
    QString odometer_label;    // "Mileage:"
    QString current_odometer;  // "Current Mileage": the main screen's frame
    QString current_sentence;  // "Your current mileage is:"
    QString due_by_odometer;   // "Service Due By Mileage"
    QString date_or_odometer;  // "Date/Mileage:"
    QString distance_unit;     // "Miles": a service item's interval
    // Fuel.
    QString fuel_used_heading;  // "GALLONS USED": the fill-up dialog
    QString fuel_heading;       // "GALLONS": the fuel log's grid
    QString fuel_report;        // "GALS": the fuel usage report
    // Economy.
    QString economy_heading;  // "MPG": grid and report headings
    QString current_economy;  // "CURRENT MPG:"
    QString average_economy;  // "AVERAGE MPG:"
    // The captions of the worst (red) and best (blue) figures: "LOW MPG:" and
    // "HI MPG:". Where a lower figure is the better one (L/100 km) the worst
    // is the highest figure, so the words swap: "HI L/100 KM:" in red.
    QString worst_economy;
    QString best_economy;
    // The graph's scale caption, the economy's name ("km/L", "L/100 km");
    // empty for MPG, whose graph has none.
    QString graph_caption;
};

UnitCaptions unit_captions(const VehicleUnits& units);

// Our own message for a window that would show the figures of a vehicle whose
// units file could not be read.
QString units_unknown_message();

}  // namespace mantivo
