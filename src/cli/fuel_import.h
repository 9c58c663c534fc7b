#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

#include "cli/import/dates.h"
#include "cli/import/dialog_check.h"
#include "cli/import/merge.h"
#include "cli/import/shapes.h"
#include "costs/cost_file.h"
#include "store/data_dir.h"
#include "store/records.h"
#include "store/result.h"
#include "store/shared_state.h"
#include "store/store_change.h"
#include "units/units.h"

namespace mantivo::cli {

// What an import would add, the rows it refuses ("line 4: reason"), how
// many rows it leaves out because the fuel log holds them already, and what
// the report says once about the file as a whole (units read or converted,
// partial fill-ups folded, rows after a missed fill-up, values not kept).
struct ImportPlan {
    ImportShape shape = ImportShape::Own;
    // How the file was read: its units, the order of its dates and the
    // decimal mark of its numbers, given or settled by the file.
    DistanceUnit file_distance = DistanceUnit::Miles;
    FuelUnit file_fuel = FuelUnit::UsGallons;
    DateOrder date_order = DateOrder::Unsettled;  // Unsettled: its dates need no order
    bool decimal_comma = false;
    QString currency;       // the data folder's, which the rows' costs are in
    QList<ImportRow> rows;  // in the log's order
    QStringList refusals;
    int skipped = 0;
    QStringList notes;
    int file_rows = 0;          // the rows below the file's header
    int repeated = 0;           // rows that repeat another row of the file
    int partials_left_out = 0;  // partial fill-ups with no full one after them
    // When rows go before the log's last reading: the whole log after the
    // import, lowest reading first (rows index plan.rows). Empty: the rows
    // are appended.
    QList<MergedEntry> log_after;
    // The vehicle's mileage after the import: the last row's when it passes
    // the vehicle's, else empty (it stays as it is: it never goes down).
    QString mileage_after;
};

// The command's choices: the columns of another shape (--columns), the order
// of the file's dates (--date-order), the units of a file that does not
// name them (--units DIST,FUEL) and the decimal mark of its numbers
// (--decimal); and the command as called, for the messages that show it.
struct ImportOptions {
    std::optional<ColumnMap> columns;
    DateOrder date_order = DateOrder::Unsettled;
    std::optional<DistanceUnit> distance;
    std::optional<FuelUnit> fuel;
    DecimalMark decimal = DecimalMark::Unsettled;
    QString command = QStringLiteral("mantivo import-fuel VEHICLE FILE");
    // Columns the caller keeps itself (the whole import's notes), left out of
    // the report's columns not kept.
    QStringList kept_columns = {};
};

// --units DIST,FUEL (km,l; mi,gal; mi,impgal; ...), set in options.
Result<void> units_from_option(const QString& text, ImportOptions& options);

// Plans the import of a CSV file of one of the shapes import/shapes.h knows
// (this program's own: a header row naming the date, odometer (or mileage)
// and gallons columns in any case, or the export's columns named after a
// vehicle's units; a comma or a semicolon between fields) into the current
// vehicle's fuel log, through the steps of the import, each in its own file
// of import/, in this order:
//   read_shape            the file's shape, its rows as written and the
//                         decimal mark of its numbers
//   read_dates            the dates, all read in one order
//   settle_units          the file's units; rows_in_vehicle_units: its figures
//                         in the vehicle's units
//   read_costs            what each fill-up cost, in the folder's currency
//   drop_repeated_rows    a fill-up written twice in the file taken once
//   fold_partials         (another tracker's figures) partial fill-ups into
//                         the next full one, in odometer order
//   type_into_boxes       (another tracker's figures) as the dialog's boxes
//                         would take them
//   drop_rows_in_log      the rows the fuel log holds already (also as a
//                         re-export writes them) left out
//   merge_into_log        the rows at or below the vehicle's reading merged
//                         into the log in odometer order
//   check_as_dialog       the update dialog's checks of the rows after it,
//                         row after row
// This program's own files in the vehicle's units hold the figures as typed
// into the dialog: they skip the fold and the boxes.
// The vehicle's part of the shared state and its fuel log (gas_log sorted by
// mileage, gas_count, avg_mpg) must be loaded; they are not changed. Costs
// are read in currency, the data folder's. Fails on a file that cannot be
// read as such a table, whose dates or units cannot be settled, or whose
// cost column names another currency than the folder's (the amounts would be
// relabelled, not converted); refused rows come back in the plan.
Result<ImportPlan> plan_fuel_import(const SharedState& state, const VehicleUnits& units,
                                    const QString& text, const ImportOptions& options,
                                    const QString& currency, QDate today);

// Adds the new rows of the plan after the last complete entry of the
// vehicle's fuel log, or rewrites the log as log_after (in odometer order,
// the costs of its entries following them), their costs to its costs file,
// and, when it rises, stores the last row's odometer and today as the
// vehicle's mileage in carinfo.dat, as one change of the store: all or none
// are saved, whatever stops the program. Under the writer lock; fails
// without writing when the log, the vehicle's record or the folder's
// currency changed since they were loaded, or when the vehicle's costs file
// cannot be read (it is left as it is).
Result<void> apply_fuel_import(SharedState& state, const DataDir& dir, const ImportPlan& plan,
                               QDate today);

// apply_fuel_import as steps of a larger change (the whole import's): under
// the writer lock the caller holds, the log and the vehicle's record checked
// as apply_fuel_import checks them, the rows, the log's rewrite and the
// mileage put into change; the vehicle's record and its costs as they are
// now, with the rows' costs set, come back in write (the caller puts the
// costs file into the change once, when costs_changed or its own costs
// changed them). take_fuel_import: the state after the change is saved.
struct FuelImportWrite {
    CarInfo car;
    VehicleCosts costs;
    bool costs_changed = false;
    QList<GasEntry> log_after;
};
Result<void> add_fuel_import(StoreChange& change, const SharedState& state, const DataDir& dir,
                             const ImportPlan& plan, QDate today, FuelImportWrite& write);
void take_fuel_import(SharedState& state, const ImportPlan& plan, const FuelImportWrite& write);

}  // namespace mantivo::cli
