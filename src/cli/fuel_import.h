#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include "cli/import_dates.h"
#include "cli/import_shapes.h"
#include "store/data_dir.h"
#include "store/records.h"
#include "store/shared_state.h"
#include "units/units.h"

namespace mantivo::cli {

// One fill-up of an import file that passed the checks.
struct ImportRow {
    int line = 0;           // the file's line it stands on
    GasEntry entry;         // as the mileage and fuel update would write it
    QString mileage_text;   // the odometer as the file gives it
    QStringList questions;  // what the update dialog would have asked about it
};

// What an import would add, the rows it refuses ("line 4: reason"), how
// many rows it leaves out because the fuel log holds them already, and what
// the report says once about the file as a whole (units read or converted,
// partial fill-ups folded, rows after a missed fill-up, values not kept).
struct ImportPlan {
    ImportShape shape = ImportShape::Own;
    QList<ImportRow> rows;
    QStringList refusals;
    int skipped = 0;
    QStringList notes;
};

// The command's choices: the columns of another shape (--columns), the order
// of the file's dates (--date-order) and the units of a file that does not
// name them (--units DIST,FUEL).
struct ImportOptions {
    std::optional<ColumnMap> columns;
    DateOrder date_order = DateOrder::Unsettled;
    std::optional<DistanceUnit> distance;
    std::optional<FuelUnit> fuel;
};

// --units DIST,FUEL (km,l; mi,gal; mi,impgal; ...).
[[nodiscard]] bool units_from_option(const QString& text, ImportOptions& options, QString& error);

// The widest text the update dialog's gallons box takes.
inline constexpr int kGallonsBoxWidth = 5;

// Reads the fill-ups of a CSV file of one of the shapes import_shapes.h
// knows (this program's own: a header row naming the date, odometer (or
// mileage) and gallons columns in any case, or the export's columns named
// after a vehicle's units; a comma or a semicolon between fields) and checks
// each row with the rules of the mileage and fuel update against the current
// vehicle's fuel log, as if the rows before it had been added: no date after
// today or before the last entry, a mileage of digits above the last one,
// gallons above zero typed as the dialog's box takes them (digits and a
// point, at most kGallonsBoxWidth characters), an MPG the fuel log can show
// ("###.00": below 1000), room in the log of 1500 entries. Each MPG is worked
// out as the dialog does.
// The other trackers' figures, and this program's own in units other than
// the vehicle's, are read as numbers, converted from the file's units into
// the vehicle's (units; this is the one place an import converts), the
// odometer rounded to a whole number and the fuel to what the dialog's box
// takes (no fuel stays 0); their rows are taken in odometer order, and a
// partial fill-up's fuel is added to the next full one.
// A row the fuel log already holds (the same date, mileage and gallons, the
// gallons compared as the stored single-precision figure) is left out and
// counted in skipped, without those checks: an import run again after it
// completed, or after a crash, adds each row once.
// The vehicle's part of the shared state and its fuel log (gas_log sorted by
// mileage, gas_count, avg_mpg) must be loaded; they are not changed. Fails
// on a file that cannot be read as such a table, or whose dates or units
// cannot be settled; refused rows come back in the plan.
[[nodiscard]] bool plan_fuel_import(const SharedState& state, const VehicleUnits& units,
                                    const QString& text, const ImportOptions& options, QDate today,
                                    ImportPlan& plan, QString& error);

// Adds the new rows of the plan after the last complete entry of the
// vehicle's fuel log and stores the last row's odometer and today as the
// vehicle's mileage in carinfo.dat, as one change of the store: both or
// neither are saved, whatever stops the program. Under the writer lock; fails
// without writing when the log or the vehicle's record changed since they
// were loaded.
[[nodiscard]] bool apply_fuel_import(SharedState& state, const DataDir& dir, const ImportPlan& plan,
                                     QDate today, QString& error);

}  // namespace mantivo::cli
