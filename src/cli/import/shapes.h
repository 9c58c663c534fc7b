#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

#include "cli/import/dates.h"
#include "store/result.h"
#include "units/units.h"

namespace mantivo::cli {

// The CSV files import-fuel knows by their headers. Each has one entry in the
// table of shapes (import/shapes.cpp): how it is known, where its columns are,
// how it names its units and says a fill-up was partial or came after a
// missed one. A new tracker is a new value here and a new entry there.
enum class ImportShape {
    Own,         // date, odometer (or mileage), gallons: this program's own export, also with
                 // its columns named after other units (mileage_km, imperial_gallons, litres)
    LubeLogger,  // its fuel records: Date, Odometer, FuelConsumed, Cost, IsFillToFull,
                 // MissedFuelUp, ...
    Fuelly,      // fuelup_date, odometer, gallons or litres, miles or km, price (per unit),
                 // partial_fuelup, ...
    Fuelio,      // "## Vehicle" (with DistUnit, FuelUnit) and "## Log" (Data, Odo, Fuel, Full,
                 // Price (in all), Missed, VolumePrice)
    Drivvo,      // "##Refuelling": odometer, date, ..., total cost, fuel amount, full tank
                 // (localised headers)
    Mapped,      // any other CSV, its columns named with --columns
};
QString shape_name(ImportShape shape);

// --columns date=COL,odometer=COL,fuel=COL: the header names (any case) of
// the three columns of a file of another shape.
struct ColumnMap {
    QString date;
    QString odometer;
    QString fuel;
};
Result<ColumnMap> column_map_from_option(const QString& text);

// One fill-up of the file, its cells as written.
struct ShapeRow {
    int line = 0;
    QString date;
    QString odometer;
    QString fuel;
    bool partial = false;  // not filled to full: its fuel belongs to the next full one
    bool missed = false;   // a fill-up before this one was never recorded
    QString problem;       // why the row cannot be read (a flag that is no yes or no)
    // What the fill-up cost, as written: in all (cost), or a price per unit
    // of fuel (unit_price, which the file's own fuel figure multiplies).
    QString cost;
    QString unit_price;
};

// What a file holds, in its own words.
struct ShapeTable {
    ImportShape shape = ImportShape::Own;
    QList<ShapeRow> rows;
    // The units the file names (Fuelio's unit codes, Fuelly's column names,
    // the unit-named columns of this program's own export).
    std::optional<DistanceUnit> distance;
    std::optional<FuelUnit> fuel;
    DateOrder declared_order = DateOrder::Unsettled;  // Fuelio's ImportCSVDateFormat
    bool decimal_comma = false;  // fields split by semicolons: 3,5 is three and a half
    // The currency the cost column's header names ("cost_eur" of this
    // program's export), in capitals; empty when it names none (the costs are
    // then taken in the data folder's currency).
    QString cost_currency;
    // A cost of 0 is a real cost (this program's own files, where a fill-up
    // without a cost has an empty cell); the trackers write 0 for "none".
    bool zero_cost_counts = false;
    // What the file holds that the fuel log has no place for ("notes",
    // "tags", a cost column other than the one read), each named once when
    // some row holds it.
    QStringList dropped;
};

// The first steps of the import: the file's shape, then its rows. Reads the
// CSV text, recognises the file by walking the table of shapes (or reads the
// columns of map when given) and takes its fill-ups, their cells as written.
// Fails, naming the line, on a file that is no CSV, is empty, or lacks the
// columns or sections its shape needs.
Result<ShapeTable> read_shape(const QString& text, const std::optional<ColumnMap>& map);

}  // namespace mantivo::cli
