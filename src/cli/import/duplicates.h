#pragma once

#include <QList>
#include <span>

#include "cli/import/fuel_row.h"
#include "store/records.h"

namespace mantivo::cli {

// The rows the fuel log does not hold yet, and how many it holds already.
struct NewRows {
    QList<FuelRow> rows;
    int skipped = 0;
};

// The duplicates step: leaves out each row the fuel log (its entries, in any
// order) already holds, the same date, mileage and gallons, the gallons
// compared as the stored single-precision figure: an import run again after
// it completed, or after a crash, adds each row once. Only a row written as
// the dialog takes it counts (digits for the mileage, digits and points for
// the gallons, no problem); rows that repeat each other in the file but are
// not in the log all stay, to be checked.
NewRows drop_rows_in_log(std::span<const GasEntry> log, QList<FuelRow> rows);

}  // namespace mantivo::cli
