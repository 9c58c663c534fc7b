/*
 * Keeps one constant row for each distance unit, fuel unit and economy figure, and answers every
 * question about a unit by finding its row and turning one of its Latin-1 texts into a string.
 * Reading a code works the other way: the text is stripped of case, blanks, dots, dashes and
 * underscores, then compared with each row's code and aliases in table order. The first match
 * wins. The arrays' order is the order the row lists are handed out in.
 */
#include "units/unit_table.h"

namespace mantivo {
namespace {

// clang-format off
// One row per unit; the columns are those of DistanceUnitRow, FuelUnitRow and EconomyFigureRow.
constexpr std::array<DistanceUnitRow, 2> kDistances = {{
    {DistanceUnit::Miles, kKmPerMile, "mi", {"mile", "miles"},
     "miles", "Miles", "mileage",
     "MILEAGE", "Mileage:", "Current Mileage", "Your current mileage is:",
     "Service Due By Mileage", "Date/Mileage:", "Miles",
     "Increment (Miles)", "Last Serviced (Mileage)"},
    {DistanceUnit::Kilometres, 1.0, "km",
     {"kms", "kilometre", "kilometres", "kilometer", "kilometers"},
     "km", "Kilometres", "mileage_km",
     "KILOMETRES", "Kilometres:", "Current Kilometres", "Your current kilometres are:",
     "Service Due By Kilometres", "Date/Kilometres:", "km",
     "Increment (km)", "Last Serviced (km)"},
}};

// Alias arrays given fewer than nine words fill their remaining places with null, by aggregate
// initialisation.
constexpr std::array<FuelUnitRow, 3> kFuels = {{
    {FuelUnit::UsGallons, kLitresPerUsGallon, "gal",
     {"gallon", "gallons", "usgal", "usgallon", "usgallons"},
     "gallons", "US gallons", "gallons", "GALLONS", "GALLONS USED", "GALS", "per gallon"},
    {FuelUnit::ImperialGallons, kLitresPerImperialGallon, "impgal",
     {"imp", "imperial", "impgallon", "impgallons", "ukgal", "imperialgallon", "imperialgallons"},
     "imperial gallons", "Imperial gallons", "imperial_gallons",
     "IMP GALLONS", "IMP GALLONS USED", "IMP GALS", "per imperial gallon"},
    {FuelUnit::Litres, 1.0, "l", {"litre", "litres", "liter", "liters"},
     "litres", "Litres", "litres", "LITRES", "LITRES USED", "LITRES", "per litre"},
}};

// Slashes are not stripped, so "L/100 km" reads as "l/100km" and matches the code, while "kmpl"
// matches only as an alias.
constexpr std::array<EconomyFigureRow, 4> kEconomies = {{
    {EconomyFigure::MpgUs, false, "mpg", {"mpgus"},
     "mpg", "MPG (US)", "mpg", "MPG"},
    // "mpg (imperial)" is shortened in headings, so the word fits the narrow columns.
    {EconomyFigure::MpgImperial, false, "mpg-imp", {"mpgimperial", "mpguk"},
     "mpg (imperial)", "MPG (imperial)", "mpg_imperial", "MPG (IMP)"},
    {EconomyFigure::KmPerLitre, false, "km/l", {"kml", "kmpl"},
     "km/L", "km/L", "km_per_l", "KM/L"},
    {EconomyFigure::LitresPer100Km, true, "l/100km", {"l100km"},
     "L/100 km", "L/100 km", "l_per_100km", "L/100 KM"},
}};
// clang-format on

template <typename Rows, typename Unit>
const auto& row_of(const Rows& rows, Unit unit) {
    // A linear search, returning a reference into the static array, which stays valid for the
    // whole program.
    for (const auto& row : rows) {
        if (row.unit == unit) {
            return row;
        }
    }
    // Each named enumerator has a row, so only a value outside the named ones reaches this
    // fallback to the first row.
    return rows.front();
}

// A code or word without case, blanks, dots, dashes or underscores.
QString plain(const QString& code) {
    // The whole text is lowered first, then each character is kept unless it is one of the four
    // stripped marks: "Us-Gal" becomes "usgal".
    QString out;
    for (QChar c : code.toLower()) {
        if (c != QLatin1Char(' ') && c != QLatin1Char('.') && c != QLatin1Char('-') &&
            c != QLatin1Char('_')) {
            out.append(c);
        }
    }
    return out;
}

// The unit whose code or one of whose words the text is.
template <typename Rows>
auto unit_from(const Rows& rows, const QString& code)
    -> std::optional<std::decay_t<decltype(rows.front().unit)>> {
    // Empty text matches nothing, because no code and no alias is empty.
    const QString word = plain(code);
    for (const auto& row : rows) {
        // The code is stripped as well, so "MPG-IMP" and "mpg imp" both match "mpg-imp".
        if (word == plain(QString::fromLatin1(row.code))) {
            return row.unit;
        }
        for (const char* also : row.also) {
            // Aliases are compared unstripped, so they must already be lower case and free of the
            // stripped marks; the null places are skipped.
            if (also != nullptr && word == QLatin1String(also)) {
                return row.unit;
            }
        }
    }
    // An unknown word gives nothing, not a default unit.
    return std::nullopt;
}

QString text(const char* latin1) {
    return QString::fromLatin1(latin1);
}

}  // namespace

const DistanceUnitRow& unit_row(DistanceUnit unit) {
    return row_of(kDistances, unit);
}

const FuelUnitRow& unit_row(FuelUnit unit) {
    return row_of(kFuels, unit);
}

const EconomyFigureRow& unit_row(EconomyFigure figure) {
    return row_of(kEconomies, figure);
}

// These return references to the arrays themselves, not copies.
const std::array<DistanceUnitRow, 2>& distance_rows() {
    return kDistances;
}

const std::array<FuelUnitRow, 3>& fuel_rows() {
    return kFuels;
}

const std::array<EconomyFigureRow, 4>& economy_rows() {
    return kEconomies;
}

// Each code reads back to its own unit through the matching *_from_code function, since no earlier
// row's alias equals a later row's code.
QString distance_code(DistanceUnit unit) {
    return text(unit_row(unit).code);
}

QString fuel_code(FuelUnit unit) {
    return text(unit_row(unit).code);
}

QString economy_code(EconomyFigure figure) {
    return text(unit_row(figure).code);
}

// For example, "Kilometers" strips to "kilometers", an alias of Kilometres.
std::optional<DistanceUnit> distance_from_code(const QString& code) {
    return unit_from(kDistances, code);
}

std::optional<FuelUnit> fuel_from_code(const QString& code) {
    return unit_from(kFuels, code);
}

std::optional<EconomyFigure> economy_from_code(const QString& code) {
    return unit_from(kEconomies, code);
}

QString distance_name(DistanceUnit unit) {
    return text(unit_row(unit).name);
}

QString fuel_name(FuelUnit unit) {
    return text(unit_row(unit).name);
}

QString fuel_per_unit(FuelUnit unit) {
    return text(unit_row(unit).per_unit);
}

QString economy_name(EconomyFigure figure) {
    return text(unit_row(figure).name);
}

QString distance_words(DistanceUnit unit) {
    return text(unit_row(unit).choice);
}

QString fuel_words(FuelUnit unit) {
    return text(unit_row(unit).choice);
}

QString economy_words(EconomyFigure figure) {
    return text(unit_row(figure).choice);
}

QString distance_column(DistanceUnit unit) {
    return text(unit_row(unit).column);
}

QString fuel_column(FuelUnit unit) {
    return text(unit_row(unit).column);
}

QString economy_column(EconomyFigure figure) {
    return text(unit_row(figure).column);
}

QString interval_heading(DistanceUnit unit) {
    return text(unit_row(unit).interval_heading);
}

// The text comes from the row's last_serviced_heading column.
QString last_mileage_heading(DistanceUnit unit) {
    return text(unit_row(unit).last_serviced_heading);
}

}  // namespace mantivo
