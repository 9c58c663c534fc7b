#pragma once

#include <QDate>
#include <QString>

#include "store/data_dir.h"
#include "store/result.h"
#include "store/shared_state.h"
#include "units/unit_table.h"

namespace mantivo::cli {

// A date as a command takes it: ISO (2024-06-15) or month first (6/15/2024,
// 6/15/24, with the program's two-digit year window on `today`). Invalid when
// it is neither.
QDate parse_command_date(const QString& text, QDate today);

// The export's columns are named after the vehicle's units: distance_column,
// fuel_column and economy_column of the table of units.

// The current vehicle's fuel log (the vehicle's part of the shared state is
// set) as CSV: a header row "date,mileage,gallons,mpg", then one row per entry
// in the order of the fuel log window (by mileage). With from or to given,
// only entries dated within them (both inclusive). Dates are ISO; gallons the
// shortest decimal that reads back as the stored figure; MPG with two
// decimals. The header names the vehicle's units: "date,mileage,gallons,mpg"
// is miles, US gallons and MPG; a vehicle in other units has its columns named
// after them (the column names above) and its economy in the figure it shows.
// A last column holds each entry's cost (cost_column of import/costs.h:
// "cost_eur", named after the data folder's currency) as cost_cell writes it,
// empty for an entry without one. Fails when the vehicle keeps no fuel log,
// or its file is missing, cannot be read, ends in a cut-off record or is
// damaged, or its units file, costs file or the folder's currency file cannot
// be read (an export that left out the costs would be wrong).
Result<QString> export_fuel_csv(SharedState& state, const DataDir& dir, QDate from, QDate to);

// The maintenance log the same way: "date,mileage,description" ("mileage_km"
// for a vehicle in kilometres) and the cost column, in date order as the log
// viewer shows it, descriptions without trailing blanks, with the same
// failures (a missing maintenance log included).
Result<QString> export_maint_csv(SharedState& state, const DataDir& dir, QDate from, QDate to);

}  // namespace mantivo::cli
