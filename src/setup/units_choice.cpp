#include "setup/units_choice.h"

namespace mantivo {

QString distance_words(DistanceUnit unit) {
    return unit == DistanceUnit::Kilometres ? QStringLiteral("Kilometres")
                                            : QStringLiteral("Miles");
}

QString fuel_words(FuelUnit unit) {
    switch (unit) {
        case FuelUnit::UsGallons:
            return QStringLiteral("US gallons");
        case FuelUnit::ImperialGallons:
            return QStringLiteral("Imperial gallons");
        case FuelUnit::Litres:
            break;
    }
    return QStringLiteral("Litres");
}

QString economy_words(EconomyFigure figure) {
    switch (figure) {
        case EconomyFigure::MpgUs:
            return QStringLiteral("MPG (US)");
        case EconomyFigure::MpgImperial:
            return QStringLiteral("MPG (imperial)");
        case EconomyFigure::KmPerLitre:
            return QStringLiteral("km/L");
        case EconomyFigure::LitresPer100Km:
            break;
    }
    return QStringLiteral("L/100 km");
}

namespace {

QString lower_first(QString words) {
    if (!words.isEmpty() && words.at(0) != QLatin1Char('U')) {  // "US" stays
        words[0] = words.at(0).toLower();
    }
    return words;
}

}  // namespace

QString units_summary(const VehicleUnits& units) {
    return QStringLiteral("%1, %2, %3")
        .arg(lower_first(distance_words(units.distance)), lower_first(fuel_words(units.fuel)),
             economy_words(units.economy));
}

QString units_button_caption(const VehicleUnits& units) {
    return QStringLiteral("&Units: ") + units_summary(units);
}

QString convert_figures_question(const VehicleUnits& from, const VehicleUnits& to) {
    if (from.distance == to.distance && from.fuel == to.fuel) {
        return QStringLiteral("Show this vehicle's fuel economy as %1 from now on?")
            .arg(economy_words(to.economy));
    }
    return QStringLiteral(
               "Convert all of this vehicle's figures (current mileage, fuel log, maintenance "
               "log and service schedule) from %1 to %2? They are converted once and saved "
               "at once.")
        .arg(units_summary(from), units_summary(to));
}

QString interval_heading(DistanceUnit unit) {
    return unit == DistanceUnit::Kilometres ? QStringLiteral("Increment (km)")
                                            : QStringLiteral("Increment (Miles)");
}

QString last_mileage_heading(DistanceUnit unit) {
    return unit == DistanceUnit::Kilometres ? QStringLiteral("Last Serviced (km)")
                                            : QStringLiteral("Last Serviced (Mileage)");
}

}  // namespace mantivo
