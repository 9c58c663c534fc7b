#pragma once

#include <QString>

#include <array>
#include <optional>

namespace mantivo {

// The units a vehicle can keep its figures in, and the economy figures it can
// show. Every fact about one unit (its code in the units file and on the
// command line, the words read as it, its names in reports, the units
// dialog's words, the export's column name, the windows' captions, its
// conversion factor) is one row of the tables below; everything else asks
// these tables instead of spelling a unit's words again.
enum class DistanceUnit { Miles, Kilometres };
enum class FuelUnit { UsGallons, ImperialGallons, Litres };
enum class EconomyFigure { MpgUs, MpgImperial, KmPerLitre, LitresPer100Km };

// The exact factors.
inline constexpr double kKmPerMile = 1.609344;
inline constexpr double kLitresPerUsGallon = 3.785411784;
inline constexpr double kLitresPerImperialGallon = 4.54609;

// The words that read as a unit besides its code: compared without case,
// blanks, dots, dashes or underscores. Unused places are null.
using UnitAliases = std::array<const char*, 9>;

struct DistanceUnitRow {
    DistanceUnit unit;
    double km;           // kilometres in one unit
    const char* code;    // "mi": the units file and the command line
    UnitAliases also;    // "miles", "kilometres", ...
    const char* name;    // "miles": reports and messages
    const char* choice;  // "Miles": the units dialog's list
    const char* column;  // "mileage": the export's column
    // Captions of odometer readings and distances in windows and reports.
    const char* odometer_heading;       // "MILEAGE"
    const char* odometer_label;         // "Mileage:"
    const char* current_odometer;       // "Current Mileage"
    const char* current_sentence;       // "Your current mileage is:"
    const char* due_by_odometer;        // "Service Due By Mileage"
    const char* date_or_odometer;       // "Date/Mileage:"
    const char* interval_unit;          // "Miles": a service item's interval
    const char* interval_heading;       // "Increment (Miles)": the setup screens
    const char* last_serviced_heading;  // "Last Serviced (Mileage)"
};

struct FuelUnitRow {
    FuelUnit unit;
    double litres;             // litres in one unit
    const char* code;          // "gal"
    UnitAliases also;          // "gallons", "litres", ...
    const char* name;          // "gallons"
    const char* choice;        // "US gallons"
    const char* column;        // "gallons"
    const char* heading;       // "GALLONS": the fuel log's grid
    const char* used_heading;  // "GALLONS USED": the fill-up dialog
    const char* report;        // "GALS": the fuel usage report
    const char* per_unit;      // "per gallon": prices and rates per fuel unit
};

struct EconomyFigureRow {
    EconomyFigure unit;
    // A lower figure is the better economy (litres per distance).
    bool lower_is_better;
    const char* code;     // "mpg"
    UnitAliases also;     // "mpgus", ...
    const char* name;     // "mpg": reports and the graph's scale caption
    const char* choice;   // "MPG (US)"
    const char* column;   // "mpg"
    const char* heading;  // "MPG": grid and report headings, the figures' captions
};

const DistanceUnitRow& unit_row(DistanceUnit unit);
const FuelUnitRow& unit_row(FuelUnit unit);
const EconomyFigureRow& unit_row(EconomyFigure figure);

// Short codes, as the units file and the command line write them: "mi", "km";
// "gal" (US), "impgal", "l"; "mpg", "mpg-imp", "km/l", "l/100km".
QString distance_code(DistanceUnit unit);
QString fuel_code(FuelUnit unit);
QString economy_code(EconomyFigure figure);
// Reads a code, in any case, also in words ("miles", "kilometres", "litres",
// "us-gal", "imperial", ...). Nothing for a word it does not know.
std::optional<DistanceUnit> distance_from_code(const QString& code);
std::optional<FuelUnit> fuel_from_code(const QString& code);
std::optional<EconomyFigure> economy_from_code(const QString& code);

// Words for reports: "miles" / "km"; "gallons" / "imperial gallons" /
// "litres"; "mpg" / "mpg (imperial)" / "km/L" / "L/100 km".
QString distance_name(DistanceUnit unit);
QString fuel_name(FuelUnit unit);
// A price or rate per fuel unit: "per gallon", "per imperial gallon", "per litre".
QString fuel_per_unit(FuelUnit unit);
QString economy_name(EconomyFigure figure);

// The words of the units dialog's lists: "Miles", "Kilometres"; "US gallons",
// "Imperial gallons", "Litres"; "MPG (US)", "MPG (imperial)", "km/L", "L/100 km".
QString distance_words(DistanceUnit unit);
QString fuel_words(FuelUnit unit);
QString economy_words(EconomyFigure figure);

// The names of the export's columns that carry units. Miles, US gallons and
// MPG keep the names the export always had ("mileage", "gallons", "mpg");
// other units name their columns ("mileage_km"; "imperial_gallons",
// "litres"; "mpg_imperial", "km_per_l", "l_per_100km"). The importer reads
// an export back by the same names.
QString distance_column(DistanceUnit unit);
QString fuel_column(FuelUnit unit);
QString economy_column(EconomyFigure figure);

// The setup screens' headings for a distance unit: "Increment (Miles)" /
// "Increment (km)", "Last Serviced (Mileage)" / "Last Serviced (km)".
QString interval_heading(DistanceUnit unit);
QString last_mileage_heading(DistanceUnit unit);

// Every unit of a kind, in the order of the units dialog's lists.
const std::array<DistanceUnitRow, 2>& distance_rows();
const std::array<FuelUnitRow, 3>& fuel_rows();
const std::array<EconomyFigureRow, 4>& economy_rows();

}  // namespace mantivo
