/*
 * Builds a vehicle's captions from the table rows that its three units pick, turning each row's
 * Latin-1 texts into strings. The economy row's heading word is then set into the current,
 * average, low and high captions. Which of the low and high captions is the worst depends on the
 * row's lower_is_better flag.
 */
#include "units/unit_captions.h"

namespace mantivo {

UnitCaptions unit_captions(const VehicleUnits& units) {
    const DistanceUnitRow& distance = unit_row(units.distance);
    const FuelUnitRow& fuel = unit_row(units.fuel);
    const EconomyFigureRow& economy = unit_row(units.economy);
    const auto text = [](const char* latin1) { return QString::fromLatin1(latin1); };
    UnitCaptions c;
    c.odometer_heading = text(distance.odometer_heading);
    c.odometer_label = text(distance.odometer_label);
    c.current_odometer = text(distance.current_odometer);
    c.current_sentence = text(distance.current_sentence);
    c.due_by_odometer = text(distance.due_by_odometer);
    c.date_or_odometer = text(distance.date_or_odometer);
    c.distance_unit = text(distance.interval_unit);

    c.fuel_used_heading = text(fuel.used_heading);
    c.fuel_heading = text(fuel.heading);
    c.fuel_report = text(fuel.report);

    const QString word = text(economy.heading);
    c.economy_heading = word;
    c.current_economy = QStringLiteral("CURRENT %1:").arg(word);
    c.average_economy = QStringLiteral("AVERAGE %1:").arg(word);
    const QString low = QStringLiteral("LOW %1:").arg(word);
    const QString high = QStringLiteral("HI %1:").arg(word);
    // For L/100 km the flag is set, so the worst caption reads "HI L/100 KM:" and the best "LOW
    // L/100 KM:".
    c.worst_economy = economy.lower_is_better ? high : low;
    c.best_economy = economy.lower_is_better ? low : high;
    // Only US MPG leaves the caption empty; MPG (imperial) gets its row's name, "mpg (imperial)".
    if (units.economy != EconomyFigure::MpgUs) {
        c.graph_caption = text(economy.name);
    }
    return c;
}

QString units_unknown_message() {
    return QStringLiteral(
        "Error. The vehicle's units file cannot be read, so its figures cannot be shown. You "
        "may need to restore from backup.");
}

}  // namespace mantivo
