/*
 * Builds the heading and label texts the screens show for a vehicle's distance, fuel and economy
 * units. Miles get fixed mileage wording; any other distance gets kilometre wording, with the
 * unit's name taken from distance_name. US and imperial gallons have fixed texts, while litres
 * build theirs from fuel_name in capitals. For an economy figure where lower is better, the LOW
 * and HI headings swap, so worst_economy always names the worse end.
 */
#include "fuel/unit_captions.h"

namespace mantivo {
namespace {

// The economy's word in headings, from its name ("km/L" is "KM/L").
QString economy_word(EconomyFigure figure) {
    // "mpg (imperial)" is shortened, so the word fits the narrow columns.
    return figure == EconomyFigure::MpgImperial ? QStringLiteral("MPG (IMP)")
                                                : economy_name(figure).toUpper();
}

}  // namespace

UnitCaptions unit_captions(const VehicleUnits& units) {
    UnitCaptions c;
    if (units.distance == DistanceUnit::Miles) {
        c.odometer_heading = QStringLiteral("MILEAGE");
        c.odometer_label = QStringLiteral("Mileage:");
        c.current_odometer = QStringLiteral("Current Mileage");
        c.current_sentence = QStringLiteral("Your current mileage is:");
        c.due_by_odometer = QStringLiteral("Service Due By Mileage");
        c.date_or_odometer = QStringLiteral("Date/Mileage:");
        c.distance_unit = QStringLiteral("Miles");
    } else {
        c.odometer_heading = QStringLiteral("KILOMETRES");
        c.odometer_label = QStringLiteral("Kilometres:");
        c.current_odometer = QStringLiteral("Current Kilometres");
        c.current_sentence = QStringLiteral("Your current kilometres are:");
        c.due_by_odometer = QStringLiteral("Service Due By Kilometres");
        c.date_or_odometer = QStringLiteral("Date/Kilometres:");
        c.distance_unit = distance_name(units.distance);
    }

    // Each of the three fuel units fills all three fuel headings; for litres, the used and report
    // headings are built from the capitalised name.
    switch (units.fuel) {
        case FuelUnit::UsGallons:
            c.fuel_used_heading = QStringLiteral("GALLONS USED");
            c.fuel_heading = QStringLiteral("GALLONS");
            c.fuel_report = QStringLiteral("GALS");
            break;
        case FuelUnit::ImperialGallons:
            c.fuel_used_heading = QStringLiteral("IMP GALLONS USED");
            c.fuel_heading = QStringLiteral("IMP GALLONS");
            c.fuel_report = QStringLiteral("IMP GALS");
            break;
        case FuelUnit::Litres:
            c.fuel_heading = fuel_name(units.fuel).toUpper();
            c.fuel_used_heading = c.fuel_heading + QStringLiteral(" USED");
            c.fuel_report = c.fuel_heading;
            break;
    }

    const QString economy = economy_word(units.economy);
    c.economy_heading = economy;
    c.current_economy = QStringLiteral("CURRENT %1:").arg(economy);
    c.average_economy = QStringLiteral("AVERAGE %1:").arg(economy);
    const QString low = QStringLiteral("LOW %1:").arg(economy);
    const QString high = QStringLiteral("HI %1:").arg(economy);
    // When a higher number is the worse economy, worst_economy gets the HI heading and
    // best_economy the LOW one.
    const bool inverted = lower_is_better(units.economy);
    c.worst_economy = inverted ? high : low;
    c.best_economy = inverted ? low : high;
    // For US mpg, graph_caption keeps the value UnitCaptions starts with; every other figure gets
    // its name.
    if (units.economy != EconomyFigure::MpgUs) {
        c.graph_caption = economy_name(units.economy);
    }
    return c;
}

// Shown when the units file cannot be read for display. vehicle_units_unreadable_message covers
// the same failure when figures are being checked before a save.
QString units_unknown_message() {
    return QStringLiteral(
        "Error. The vehicle's units file cannot be read, so its figures cannot be shown. You "
        "may need to restore from backup.");
}

}  // namespace mantivo
