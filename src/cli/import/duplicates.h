#pragma once

#include <QList>
#include <QStringList>
#include <span>

#include "cli/import/fuel_row.h"
#include "store/records.h"

namespace mantivo::cli {

// The rows of a file with those it repeats taken once, how many were left
// out and the note naming them.
struct UniqueRows {
    QList<FuelRow> rows;
    int repeated = 0;
    QStringList notes;
};

// The step that takes a fill-up written twice in the file once: rows of the
// same date, odometer, fuel, flags and cost (as written, or as read into the
// vehicle's units) are one fill-up, the first of them kept. The note names
// the lines of each such fill-up. Rows with a problem or without a date are
// all kept, to be refused.
UniqueRows drop_repeated_rows(QList<FuelRow> rows);

// The rows the fuel log does not hold yet, and how many it holds already.
struct NewRows {
    QList<FuelRow> rows;
    int skipped = 0;
};

// The re-export step: leaves out each row that is a fill-up the fuel log
// (sorted by mileage, its opening entry first) already holds. A tracker
// exporting the same fill-ups again may move a date by a day and round the
// fuel anew (18.205 written as 18.21), so a row is an entry of the log when
//   - its odometer, as the dialog's box would hold it (a whole number), is
//     the entry's,
//   - its date is the entry's or one day off, and
//   - its fuel, as the gallons box would hold it, is within one unit of the
//     last decimal that text keeps (0.01 at least: 18.21 matches 18.2 and
//     18.22, not 18.23) of the entry's; the opening entry keeps no fuel (the
//     fill-up that made it ran the distance before the log), so it matches
//     by odometer and date alone.
// Each entry is matched by one row at most. Only a row written as the dialog
// takes it counts (digits for the mileage, digits and points for the
// gallons, a date, no problem): an import run again after it completed, or
// after a crash, adds each row once.
NewRows drop_rows_in_log(std::span<const GasEntry> log, QList<FuelRow> rows);

}  // namespace mantivo::cli
