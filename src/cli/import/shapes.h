#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

#include "cli/import/dates.h"
#include "cli/import/decimals.h"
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
    Drivvo,      // "##Refuelling": odometer, date, fuel, price, total cost, volume, full tank,
                 // ..., headers in the language of the app
    Mapped,      // any other CSV, its columns named with --columns
};
QString shape_name(ImportShape shape);

// --columns date=COL,odometer=COL,fuel=COL[,full=COL][,partial=COL]: the
// header names (any case) of the columns of a file of another shape; full and
// partial name yes-or-no columns (yes, 1, true, and the words of other
// languages), either or both.
struct ColumnMap {
    QString date;
    QString odometer;
    QString fuel;
    QString full;
    QString partial;
};
Result<ColumnMap> column_map_from_option(const QString& text);

// A word of a command line as a shell takes it: as it is when it holds only
// letters, digits and ./_=,-, else in double quotes ("Blue Sedan").
QString shell_word(const QString& word);

// A header as the table of shapes compares it: lower case, accents left out,
// blanks trimmed ("Odômetro (km)" is "odometro (km)").
QString header_key(const QString& header);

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
    // The decimal mark of the file's numbers, settled by settle_decimal_mark
    // (or given): 3,5 is three and a half.
    bool decimal_comma = false;
    // The currency the cost column's header names ("cost_eur" of this
    // program's export), in capitals; empty when it names none (the costs are
    // then taken in the data folder's currency).
    QString cost_currency;
    // A cost of 0 is a real cost (this program's own files, where a fill-up
    // without a cost has an empty cell); the trackers write 0 for "none".
    bool zero_cost_counts = false;
    // The headers of the columns not read, each once, in the file's order,
    // of those where some row holds something (not empty, no zero): what the
    // fuel log has no place for, or works out itself.
    QStringList dropped;
};

// What the command was given that reading a file's shape uses.
struct ShapeOptions {
    std::optional<ColumnMap> columns;              // --columns
    DecimalMark decimal = DecimalMark::Unsettled;  // --decimal
    // The command as it was called, which the message on a file of unknown
    // shape completes with the --columns that would read it.
    QString command = QStringLiteral("mantivo import-fuel VEHICLE FILE");
};

// The first steps of the import: the file's shape, then its rows. Reads the
// CSV text, recognises the file by walking the table of shapes (or reads the
// columns --columns names), finds each column by its header name, takes its
// fill-ups, their cells as written, and settles the decimal mark of its
// numbers (settle_decimal_mark). Fails, naming the line, on a file that is no
// CSV, is empty, lacks the columns or sections its shape needs (naming them),
// or whose decimal mark cannot be settled; a file of no known shape is
// refused naming its header and the --columns command that would read it.
Result<ShapeTable> read_shape(const QString& text, const ShapeOptions& options);

}  // namespace mantivo::cli
