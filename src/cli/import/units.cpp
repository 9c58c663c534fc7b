/*
 * The units step of the import: it settles which units a file's figures are in, then turns the
 * shape table's rows into FuelRows in the vehicle's units. settle_units must run first, because
 * its FileUnits decide whether rows_in_vehicle_units passes cells through as typed text or reads
 * them as numbers and converts them. Both functions take the ShapeTable that read_shape produced,
 * and the dates list must be index-aligned with that table's rows.
 */
#include "cli/import/units.h"

#include "store/values.h"

#include <cmath>

namespace mantivo::cli {

namespace {

// A figure as another tracker writes it, as a number.
std::optional<double> plain_number(const QString& text, bool decimal_comma) {
    // plain_number_text turns the cell into decimal-point text without grouping. The text is
    // parsed only when that step succeeds, so a cell it rejects comes back as nullopt rather than
    // as a partial value.
    const std::optional<QString> plain = plain_number_text(text, decimal_comma);
    if (!plain) {
        return std::nullopt;
    }
    return decimal_text_value(*plain);
}

}  // namespace

Result<FileUnits> settle_units(const ShapeTable& table, std::optional<DistanceUnit> option_distance,
                               std::optional<FuelUnit> option_fuel, const VehicleUnits& vehicle) {
    // A conflict needs both sides to name the same dimension and disagree. A file that names only
    // its fuel unit can still take its distance from --units. The message fills any side the file
    // leaves unnamed with the vehicle's unit.
    if ((table.distance && option_distance && *table.distance != *option_distance) ||
        (table.fuel && option_fuel && *table.fuel != *option_fuel)) {
        return fail(QStringLiteral("the file names its units (%1, %2), and --units names others")
                        .arg(distance_name(table.distance.value_or(vehicle.distance)),
                             fuel_name(table.fuel.value_or(vehicle.fuel))));
    }
    FileUnits units;
    // Precedence is file, then --units, then vehicle, for each dimension on its own. Example: a
    // file naming only Litres, --units km,l and a vehicle in miles and gallons give Kilometres and
    // Litres, and converts is then true.
    units.distance = table.distance.value_or(option_distance.value_or(vehicle.distance));
    units.fuel = table.fuel.value_or(option_fuel.value_or(vehicle.fuel));
    units.converts = units.distance != vehicle.distance || units.fuel != vehicle.fuel;
    // Only this program's own file in the vehicle's own units passes through as typed text. Any
    // conversion forces numeric reading, even for an own file.
    units.typed = table.shape == ImportShape::Own && !units.converts;
    // Own files are exempt from this note. Checking option_distance alone assumes both option
    // values are given together, so a missing --units means neither was given.
    if (table.shape != ImportShape::Own && (!table.distance || !table.fuel) && !option_distance) {
        units.notes.append(QStringLiteral("The file does not name its units: its figures are "
                                          "taken as the vehicle's own (%1, %2); --units DIST,FUEL "
                                          "names others.")
                               .arg(distance_name(units.distance), fuel_name(units.fuel)));
    }
    if (units.converts) {
        units.notes.append(QStringLiteral("Its figures were converted from %1 and %2 into the "
                                          "vehicle's %3 and %4 (odometer readings to whole %3).")
                               .arg(distance_name(units.distance), fuel_name(units.fuel),
                                    distance_name(vehicle.distance), fuel_name(vehicle.fuel)));
    }
    return units;
}

QList<FuelRow> rows_in_vehicle_units(const ShapeTable& table, const QList<QDate>& dates,
                                     const FileUnits& units, const VehicleUnits& vehicle) {
    QList<FuelRow> rows;
    // dates is indexed by r, so it must hold one entry per table row, in the same order.
    for (qsizetype r = 0; r < table.rows.size(); ++r) {
        const ShapeRow& cells = table.rows[r];
        FuelRow row;
        row.line = cells.line;
        row.date_cell = cells.date;
        row.date = dates[r];
        row.partial = cells.partial;
        row.missed = cells.missed;
        row.problem = cells.problem;
        // Typed rows keep their text and skip the number checks below, so the FuelRow's odometer
        // and fuel stay unset.
        if (units.typed) {
            // In the file's decimal mark, without grouping; a cell that is no
            // such number stays as written, for the dialog's checks to name.
            row.mileage_text =
                plain_number_text(cells.odometer, table.decimal_comma).value_or(cells.odometer);
            row.gallons_text =
                plain_number_text(cells.fuel, table.decimal_comma).value_or(cells.fuel);
            rows.append(row);
            continue;
        }
        const std::optional<double> odometer = plain_number(cells.odometer, table.decimal_comma);
        const std::optional<double> fuel = plain_number(cells.fuel, table.decimal_comma);
        // Only the first problem is kept. A flag problem set by read_shape wins, and when both
        // figures are bad the odometer is the one named.
        if (row.problem.isEmpty()) {
            if (!odometer) {
                row.problem =
                    QStringLiteral("the odometer \"%1\" is no number").arg(cells.odometer);
            } else if (!fuel) {
                row.problem = QStringLiteral("the fuel \"%1\" is no number").arg(cells.fuel);
            }
        }
        // Conversion runs only when both figures read as numbers. A row where either is bad keeps
        // its problem and default figures but is still appended, so the row count and order match
        // the table.
        if (odometer && fuel) {
            row.odometer = convert_distance(*odometer, units.distance, vehicle.distance);
            row.fuel = convert_fuel(*fuel, units.fuel, vehicle.fuel);
        }
        rows.append(row);
    }
    return rows;
}

}  // namespace mantivo::cli
