/*
 * Builds the sentences of the units choice from the words of the units table: a one-line summary
 * of a vehicle's units, the units button's caption made from it, and the question asked before a
 * change of units, which depends on whether the distance or fuel unit changes.
 */
#include "setup/units_choice.h"

namespace mantivo {

namespace {

// Lowers only the first letter, and leaves a word starting with U, such as US, as it is; an empty
// string comes back empty.
QString lower_first(QString words) {
    if (!words.isEmpty() && words.at(0) != QLatin1Char('U')) {  // "US" stays
        words[0] = words.at(0).toLower();
    }
    return words;
}

}  // namespace

// The economy words are used as they come, without lowering their first letter.
QString units_summary(const VehicleUnits& units) {
    return QStringLiteral("%1, %2, %3")
        .arg(lower_first(distance_words(units.distance)), lower_first(fuel_words(units.fuel)),
             economy_words(units.economy));
}

QString units_button_caption(const VehicleUnits& units) {
    return QStringLiteral("&Units: ") + units_summary(units);
}

// Only the distance and fuel units decide the case: the same distance and fuel with a new economy
// figure get the economy note, and any change of either gets the conversion question naming both
// summaries.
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

}  // namespace mantivo
