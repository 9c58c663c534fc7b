/*
 * Maps the words and codes that name units onto DistanceUnit and FuelUnit, and reads units from a
 * header's brackets or from the --units option. Each table is a UnitWords: two ordered lists of
 * word-unit pairs, searched front to back, so the first matching word decides. Every table is
 * built once, on its first call, as a function-local static and is returned by const reference.
 * export_unit_columns and export_columns_naming_units build theirs from the units module's rows
 * and column names rather than from words listed here.
 */
#include "cli/import/unit_words.h"

namespace mantivo::cli {
namespace {

// A linear search by exact, case-sensitive text. The first pair whose word equals the given one
// wins, so with duplicate words an earlier entry hides a later one. An empty list or no match
// gives nullopt.
template <typename Unit>
std::optional<Unit> unit_of(const QList<std::pair<QString, Unit>>& words, const QString& word) {
    for (const auto& [name, unit] : words) {
        if (name == word) {
            return unit;
        }
    }
    return std::nullopt;
}

// Keeps the table's order and any duplicates, so the words come out in the order they are tried.
template <typename Unit>
QStringList words_of(const QList<std::pair<QString, Unit>>& words) {
    QStringList names;
    for (const auto& pair : words) {
        names.append(pair.first);
    }
    return names;
}

// The text in a header's brackets: "odo (km)" gives "km".
QString in_brackets(const QString& header) {
    // section(..., 1) takes everything after the first '(' and gives an empty string when there is
    // none. Removing every ')' then drops the closing bracket: "odo (km)" gives "km", and "odo"
    // gives an empty string.
    return header.section(QLatin1Char('('), 1).remove(QLatin1Char(')'));
}

}  // namespace

std::optional<DistanceUnit> UnitWords::distance_of(const QString& word) const {
    return unit_of(distance, word);
}

std::optional<FuelUnit> UnitWords::fuel_of(const QString& word) const {
    return unit_of(fuel, word);
}

QStringList UnitWords::distance_words() const {
    return words_of(distance);
}

QStringList UnitWords::fuel_words() const {
    return words_of(fuel);
}

// Groups the words in one pass. units holds each unit in first-seen order and groups[i] collects
// the words of units[i], so the two lists stay index-aligned. For Fuelly's table, "gallons" opens
// group 0 and "litres" opens group 1; "liters" then finds Litres at index 1 and joins that group.
QList<QStringList> UnitWords::fuel_words_by_unit() const {
    QList<QStringList> groups;
    QList<FuelUnit> units;
    for (const auto& [word, unit] : fuel) {
        const qsizetype at = units.indexOf(unit);
        if (at < 0) {
            units.append(unit);
            groups.append({word});
        } else {
            groups[at].append(word);
        }
    }
    return groups;
}

const UnitWords& fuelio_unit_codes() {
    // unit_of compares codes as exact text, so the code must arrive as the bare digit: "0"
    // matches, " 0" does not.
    static const UnitWords codes{{{QStringLiteral("0"), DistanceUnit::Kilometres},
                                  {QStringLiteral("1"), DistanceUnit::Miles}},
                                 {{QStringLiteral("0"), FuelUnit::Litres},
                                  {QStringLiteral("1"), FuelUnit::UsGallons},
                                  {QStringLiteral("2"), FuelUnit::ImperialGallons}}};
    return codes;
}

const UnitWords& fuelly_unit_columns() {
    static const UnitWords columns{{{QStringLiteral("miles"), DistanceUnit::Miles},
                                    {QStringLiteral("km"), DistanceUnit::Kilometres}},
                                   {{QStringLiteral("gallons"), FuelUnit::UsGallons},
                                    {QStringLiteral("litres"), FuelUnit::Litres},
                                    {QStringLiteral("liters"), FuelUnit::Litres}}};
    return columns;
}

const UnitWords& export_unit_columns() {
    // An immediately invoked lambda fills the static once, from the units module's own row lists
    // and in their order. A unit added there gets its export column here without any change to
    // this file.
    static const UnitWords columns = [] {
        UnitWords words;
        for (const DistanceUnitRow& row : distance_rows()) {
            words.distance.append({distance_column(row.unit), row.unit});
        }
        for (const FuelUnitRow& row : fuel_rows()) {
            words.fuel.append({fuel_column(row.unit), row.unit});
        }
        return words;
    }();
    return columns;
}

const QStringList& export_columns_naming_units() {
    // Every unit's column but those of miles, US gallons and MPG.
    static const QStringList names = [] {
        // plain is a default-constructed VehicleUnits, so the units left out follow its defaults
        // rather than a list kept in this file.
        const VehicleUnits plain;
        QStringList out;
        for (const DistanceUnitRow& row : distance_rows()) {
            if (row.unit != plain.distance) {
                out.append(distance_column(row.unit));
            }
        }
        for (const FuelUnitRow& row : fuel_rows()) {
            if (row.unit != plain.fuel) {
                out.append(fuel_column(row.unit));
            }
        }
        for (const EconomyFigureRow& row : economy_rows()) {
            if (row.unit != plain.economy) {
                out.append(economy_column(row.unit));
            }
        }
        return out;
    }();
    return names;
}

std::optional<DistanceUnit> distance_in_brackets(const QString& header) {
    return distance_from_code(in_brackets(header));
}

std::optional<FuelUnit> fuel_in_brackets(const QString& header) {
    return fuel_from_code(in_brackets(header));
}

// Needs exactly two comma-separated parts, a distance code and then a fuel code. "km,l" yields the
// pair. "km" or "km,l,x" leave both sides empty and fail, with a message that quotes the text as
// given.
Result<std::pair<DistanceUnit, FuelUnit>> units_of_option(const QString& text) {
    const QStringList parts = text.split(QLatin1Char(','));
    const std::optional<DistanceUnit> distance =
        parts.size() == 2 ? distance_from_code(parts[0]) : std::nullopt;
    const std::optional<FuelUnit> fuel =
        parts.size() == 2 ? fuel_from_code(parts[1]) : std::nullopt;
    if (!distance || !fuel) {
        return fail(QStringLiteral("--units takes a distance and a fuel unit, such as km,l or "
                                   "mi,gal (distance: mi or km; fuel: gal, impgal or l); \"%1\" "
                                   "is none")
                        .arg(text));
    }
    return std::pair{*distance, *fuel};
}

}  // namespace mantivo::cli
