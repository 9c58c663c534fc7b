#pragma once

#include <QtGlobal>
#include <optional>

#include "units/unit_table.h"

namespace mantivo {

// The units a vehicle keeps its numbers in, and the economy figure it shows.
// Its records hold the numbers as typed, in these units: the mileage fields
// hold kilometres for a kilometre vehicle, the gallons field litres for a
// litre vehicle, and the stored per-entry figure is distance per fuel unit
// (miles per US gallon, kilometres per litre, miles per litre, ...). Only the
// figure shown to the user may be another one (MPG imperial, L/100 km).
// Nothing else knows units: every label, check threshold and conversion
// takes them from here and from the table of units (unit_table.h).
struct VehicleUnits {
    DistanceUnit distance = DistanceUnit::Miles;
    FuelUnit fuel = FuelUnit::UsGallons;
    EconomyFigure economy = EconomyFigure::MpgUs;

    bool operator==(const VehicleUnits&) const = default;
    // Miles, US gallons, MPG: the older program's units, and a vehicle's
    // units as long as nobody chose others.
    bool is_default() const { return *this == VehicleUnits{}; }
};

// The factors of the table of units.
double km_per(DistanceUnit unit);
double litres_per(FuelUnit unit);

// A figure converted from one unit to another, exactly (double precision).
double convert_distance(double value, DistanceUnit from, DistanceUnit to);
double convert_fuel(double value, FuelUnit from, FuelUnit to);

// An odometer reading (a whole number) in other units: rounded, halves to
// even. Nothing when it does not fit 32 bits. Miles to kilometres and back
// gives the reading it started from; kilometres to miles and back may move
// it by one kilometre (a mile is longer), once: the next round trip keeps it.
std::optional<qint32> convert_odometer(qint32 reading, DistanceUnit from, DistanceUnit to);

// The stored per-entry figure of distance and fuel in the vehicle's units:
// distance per fuel unit. Higher is always the better economy.
double stored_economy(double distance, double fuel);
// A stored figure of one unit set as the stored figure of another.
double convert_stored_economy(double figure, const VehicleUnits& from, const VehicleUnits& to);

// The figure shown for a stored one, in the vehicle's economy figure. L/100 km
// inverts (100 / km per litre), so a higher L/100 km is a worse economy; a
// stored 0 (the log's first entry) or less shows as 0. Comparisons
// ("lowest", "highest", the trend, the plausibility bounds) are made on the
// stored figures, so they keep their meaning: the "LOW" figure is the worst
// economy, which is the highest L/100 km.
double shown_economy(double stored, const VehicleUnits& units);
// The stored figure for a shown one (its inverse).
double stored_from_shown(double shown, const VehicleUnits& units);
// Whether a lower shown figure is the better economy (L/100 km).
bool lower_is_better(EconomyFigure figure);

// The one rule that scales the program's thresholds, which are given for
// miles, US gallons and MPG (the 1000-mile jump and the 80-MPG question of the
// mileage and fuel update, the due-soon mileage of the settings, the default
// schedule's mileage intervals), to a vehicle's units:
//   the figure is converted exactly; when the units differ from miles (for a
//   distance) or from miles per US gallon (for an economy), the result is
//   rounded to the nearest "round" figure, k x 10^n with k one of 1, 1.2, 1.5,
//   2, 2.5, 3, 4, 5, 6, 7.5 or 8 (nearest by ratio), as service books and
//   dashboards give them.
// So 1000 miles is 1500 km, 500 is 800 km, 3000 is 5000 km, 7500 is 12000 km,
// 15000 is 25000 km; 80 MPG is 30 km/L (for a kilometre/litre vehicle,
// whatever figure it shows) and 100 miles per imperial gallon. A vehicle in
// miles and US gallons keeps every figure as it is.
enum class ThresholdKind {
    Distance,  // miles
    Economy,   // miles per US gallon, compared with the stored figure
};
double scale_threshold(double value, ThresholdKind kind, const VehicleUnits& units);
// The nearest round figure of the rule above (0 and less stay as they are).
double round_figure(double value);
// A schedule item's mileage interval: 0 (none) and 9999999 (by date only) are
// markers, not distances, and stay; any other is scaled as a distance.
qint32 scale_schedule_interval(qint32 miles, const VehicleUnits& units);

}  // namespace mantivo
