#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>
#include <utility>

#include "store/result.h"
#include "units/units.h"

namespace mantivo::cli {

// Every word or code of a unit the import reads is here, and nowhere else in
// the import: the trackers' unit codes and unit-named columns, the names this
// program's export gives its columns (read back), the units a header writes in
// brackets and the codes of --units. The last three are the store's and the
// export's own words, called from here.

// Words, each naming a distance or a fuel unit, in the order they are tried.
struct UnitWords {
    QList<std::pair<QString, DistanceUnit>> distance;
    QList<std::pair<QString, FuelUnit>> fuel;

    std::optional<DistanceUnit> distance_of(const QString& word) const;
    std::optional<FuelUnit> fuel_of(const QString& word) const;
    QStringList distance_words() const;
    QStringList fuel_words() const;
    // The fuel words of each unit together, the units in the order of their
    // first word: {{"gallons"}, {"litres", "liters"}}.
    QList<QStringList> fuel_words_by_unit() const;
};

// Fuelio's unit codes in its "## Vehicle" section: DistUnit 0 km, 1 miles;
// FuelUnit 0 litres, 1 US gallons, 2 imperial gallons.
const UnitWords& fuelio_unit_codes();

// Fuelly's columns named after units: gallons or litres bought, miles or km
// driven since the last fill-up.
const UnitWords& fuelly_unit_columns();

// The columns of this program's export that carry units (log_export.h):
// "mileage" is miles, "gallons" US gallons, and so on.
const UnitWords& export_unit_columns();
// The export names its columns after the vehicle's units only when they are
// not miles, US gallons and MPG: a header with one of these names names all
// its units, one without ("date,mileage,gallons,mpg") names none.
const QStringList& export_columns_naming_units();

// A unit in the brackets of a header, in the units file's codes: "Odo (km)",
// "Fuel (litres)". Nothing when there is none.
std::optional<DistanceUnit> distance_in_brackets(const QString& header);
std::optional<FuelUnit> fuel_in_brackets(const QString& header);

// --units DIST,FUEL (km,l; mi,gal; mi,impgal; ...), in the units file's codes.
Result<std::pair<DistanceUnit, FuelUnit>> units_of_option(const QString& text);

}  // namespace mantivo::cli
