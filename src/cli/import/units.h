#pragma once

#include <QDate>
#include <QList>
#include <QStringList>
#include <optional>

#include "cli/import/decimals.h"
#include "cli/import/fuel_row.h"
#include "cli/import/shapes.h"
#include "store/result.h"
#include "units/units.h"

namespace mantivo::cli {

// The units of a file's figures, and what the report says of them.
struct FileUnits {
    DistanceUnit distance = DistanceUnit::Miles;
    FuelUnit fuel = FuelUnit::UsGallons;
    bool converts = false;  // they are not the vehicle's
    // The figures are texts as typed into the update dialog: this program's
    // own file in the vehicle's units. Every other file's are numbers of the
    // tracker's own writing, and so are an own file's in other units (an
    // export of a vehicle in other units), which are converted.
    bool typed = false;
    QStringList notes;
};

// The units step. The file's units are those it names, else those of --units
// (option_distance and option_fuel, given together), else the vehicle's own.
// Fails when the file names its units and --units names others.
Result<FileUnits> settle_units(const ShapeTable& table, std::optional<DistanceUnit> option_distance,
                               std::optional<FuelUnit> option_fuel, const VehicleUnits& vehicle);

// The table's rows, with their dates (one per row, as read_dates gives them),
// their figures in the vehicle's units: the cells as typed when the file is
// typed (in a decimal point and without grouping where plain_number_text reads
// them, else as written), else read as numbers in the file's decimal mark
// (plain_number_text) and converted from the file's units (the one place an
// import converts). A cell that is no number is the row's problem; the row
// keeps the table's order.
QList<FuelRow> rows_in_vehicle_units(const ShapeTable& table, const QList<QDate>& dates,
                                     const FileUnits& units, const VehicleUnits& vehicle);

}  // namespace mantivo::cli
