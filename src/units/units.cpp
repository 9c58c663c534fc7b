/*
 * Converts a vehicle's figures between units using the factors in the table of units. Distances go
 * through kilometres and fuel through litres. The stored distance-per-fuel figure goes through
 * kilometres per litre on its way to and from the economy figure the user is shown. The program's
 * mile and MPG thresholds are scaled into a vehicle's units by an exact conversion followed by
 * rounding to a round figure. Marker intervals are left as they are.
 */
#include "units/units.h"

#include <array>
#include <cmath>

#include "store/values.h"

namespace mantivo {

double km_per(DistanceUnit unit) {
    return unit_row(unit).km;
}

double litres_per(FuelUnit unit) {
    return unit_row(unit).litres;
}

double convert_distance(double value, DistanceUnit from, DistanceUnit to) {
    // The conversion goes through kilometres: 100 miles is 100 × 1.609344 / 1.0 = 160.9344 km.
    // Equal units return the value without passing it through the factors.
    return from == to ? value : value * km_per(from) / km_per(to);
}

double convert_fuel(double value, FuelUnit from, FuelUnit to) {
    return from == to ? value : value * litres_per(from) / litres_per(to);
}

std::optional<qint32> convert_odometer(qint32 reading, DistanceUnit from, DistanceUnit to) {
    if (from == to) {
        return reading;
    }
    // 100 km becomes 62.137... miles, which rounds to 62; an empty result of to_int32 is returned
    // as it is.
    return to_int32(round_half_even(convert_distance(double(reading), from, to)));
}

// A fuel of 0 gives an infinite or NaN figure, which shown_economy and stored_from_shown hand back
// unchanged.
double stored_economy(double distance, double fuel) {
    return distance / fuel;
}

double convert_stored_economy(double figure, const VehicleUnits& from, const VehicleUnits& to) {
    // distance per fuel unit: the distance converts one way, the fuel the other.
    return convert_fuel(convert_distance(figure, from.distance, to.distance), to.fuel, from.fuel);
}

namespace {

// The stored figure of a unit set as kilometres per litre.
double km_per_litre(double stored, const VehicleUnits& units) {
    // For a kilometre-and-litre vehicle both factors are 1, so the stored figure already is km/L.
    return stored * km_per(units.distance) / litres_per(units.fuel);
}

double stored_from_km_per_litre(double km_l, const VehicleUnits& units) {
    return km_l * litres_per(units.fuel) / km_per(units.distance);
}

}  // namespace

double shown_economy(double stored, const VehicleUnits& units) {
    if (!std::isfinite(stored)) {
        return stored;
    }
    // The figure shown in the vehicle's own units needs no conversion.
    const bool own =
        (units.economy == EconomyFigure::MpgUs && units.distance == DistanceUnit::Miles &&
         units.fuel == FuelUnit::UsGallons) ||
        (units.economy == EconomyFigure::MpgImperial && units.distance == DistanceUnit::Miles &&
         units.fuel == FuelUnit::ImperialGallons) ||
        (units.economy == EconomyFigure::KmPerLitre && units.distance == DistanceUnit::Kilometres &&
         units.fuel == FuelUnit::Litres);
    // These pairings store exactly the figure shown, so it is returned unchanged rather than
    // rounded through km/L.
    if (own) {
        return stored;
    }
    // A miles-and-litres vehicle storing 10 miles per litre has 16.09344 km/L, shown as US MPG
    // 16.09344 × 3.785411784 / 1.609344 = 37.85.
    const double km_l = km_per_litre(stored, units);
    switch (units.economy) {
        case EconomyFigure::MpgUs:
            return km_l * kLitresPerUsGallon / kKmPerMile;
        case EconomyFigure::MpgImperial:
            return km_l * kLitresPerImperialGallon / kKmPerMile;
        case EconomyFigure::KmPerLitre:
            return km_l;
        case EconomyFigure::LitresPer100Km:
            break;
    }
    // L/100 km: 16.09344 km/L shows as 100 / 16.09344 ≈ 6.21. A stored figure of 0 or less shows 0
    // instead of being divided by.
    return km_l > 0.0 ? 100.0 / km_l : 0.0;
}

double stored_from_shown(double shown, const VehicleUnits& units) {
    if (!std::isfinite(shown)) {
        return shown;
    }
    // Each figure that matches the vehicle's own units returns the shown value as stored. L/100 km
    // has no such case, so it always goes through km/L.
    double km_l = 0.0;
    switch (units.economy) {
        case EconomyFigure::MpgUs:
            if (units.distance == DistanceUnit::Miles && units.fuel == FuelUnit::UsGallons) {
                return shown;
            }
            km_l = shown * kKmPerMile / kLitresPerUsGallon;
            break;
        case EconomyFigure::MpgImperial:
            if (units.distance == DistanceUnit::Miles && units.fuel == FuelUnit::ImperialGallons) {
                return shown;
            }
            km_l = shown * kKmPerMile / kLitresPerImperialGallon;
            break;
        case EconomyFigure::KmPerLitre:
            if (units.distance == DistanceUnit::Kilometres && units.fuel == FuelUnit::Litres) {
                return shown;
            }
            km_l = shown;
            break;
        case EconomyFigure::LitresPer100Km:
            // A shown 0 or less maps to 0 km/L, and so to a stored 0, which shows as 0 again.
            km_l = shown > 0.0 ? 100.0 / shown : 0.0;
            break;
    }
    return stored_from_km_per_litre(km_l, units);
}

bool lower_is_better(EconomyFigure figure) {
    return unit_row(figure).lower_is_better;
}

double round_figure(double value) {
    // NaN fails value > 0, so it returns here along with 0, negatives and infinity.
    if (!(value > 0.0) || !std::isfinite(value)) {
        return value;
    }
    static constexpr std::array<double, 12> kRound = {1.0, 1.2, 1.5, 2.0, 2.5, 3.0,
                                                      4.0, 5.0, 6.0, 7.5, 8.0, 10.0};
    // For 1609.344 the decade is 1000 and the mantissa 1.609344.
    const double decade = std::pow(10.0, std::floor(std::log10(value)));
    const double mantissa = value / decade;
    double best = kRound[0];
    for (double k : kRound) {
        // Nearest is measured by ratio: 1.609 is 1.07 times 1.5 but 0.80 of 2, so 1.5 wins, giving
        // 1500. Ties keep the earlier k. Because 10 is a choice, 9.4 rounds up to the next decade.
        if (std::abs(std::log(mantissa / k)) < std::abs(std::log(mantissa / best))) {
            best = k;
        }
    }
    // k x 10^n worked out from integers, so 1.2 x 1000 is exactly 1200.
    return std::round(best * 10.0) * decade / 10.0;
}

double scale_threshold(double value, ThresholdKind kind, const VehicleUnits& units) {
    // The default units (miles, US gallons, MPG) are the ones the thresholds are given in.
    const VehicleUnits base;
    const double scaled = kind == ThresholdKind::Distance
                              ? convert_distance(value, DistanceUnit::Miles, units.distance)
                              : convert_stored_economy(value, base, units);
    // For an economy only distance and fuel count, so a miles and US-gallon vehicle that shows
    // L/100 km keeps 80 exactly.
    const bool same = kind == ThresholdKind::Distance ? units.distance == DistanceUnit::Miles
                                                      : units.distance == DistanceUnit::Miles &&
                                                            units.fuel == FuelUnit::UsGallons;
    return same ? value : round_figure(scaled);
}

qint32 scale_schedule_interval(qint32 miles, const VehicleUnits& units) {
    constexpr qint32 kByDateOnly = 9999999;
    // None (0 or less) and the by-date-only marker stay unscaled.
    if (miles <= 0 || miles == kByDateOnly) {
        return miles;
    }
    // A scaled interval that to_int32 cannot hold falls back to the unscaled miles.
    return to_int32(scale_threshold(double(miles), ThresholdKind::Distance, units)).value_or(miles);
}

}  // namespace mantivo
