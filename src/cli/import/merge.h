#pragma once

#include <QDate>
#include <QList>
#include <QStringList>
#include <span>

#include "cli/import/dialog_check.h"
#include "cli/import/fuel_row.h"
#include "store/records.h"
#include "units/units.h"

namespace mantivo::cli {

// One entry of the fuel log after a merge, and where it came from.
struct MergedEntry {
    GasEntry entry;
    int from_log = 0;  // its position in the log before (sorted by mileage, from 1); 0: a row
    int row = -1;      // the index of its row in MergedLog::rows; -1: an entry of the log
};

// The log after the merge, the rows it took (in the log's order), the rows
// it refuses ("line 4: reason") and what the report says of it.
struct MergedLog {
    QList<MergedEntry> entries;  // lowest reading first
    QList<ImportRow> rows;
    QStringList refusals;
    QStringList notes;
};

// The merge step, for rows that go before the log's last reading: history
// older than the log (a vehicle made today, then its past imported) or
// fill-ups missing between its entries. The log is taken as the user would
// have typed it, every fill-up in odometer order:
//   - A row goes where its odometer puts it. Its date must agree: not before
//     the entry (or row) below it, not after the one above it, and no two
//     readings the same; else it is refused, naming the entries it sits
//     between. So no entry ever gets a negative or zero distance.
//   - The earliest reading starts the log. When a row lies at or below the
//     log's opening entry (its first, which holds no fuel and only sets the
//     starting odometer), the lowest row becomes the opening entry: its date
//     and odometer, no fuel, no figure. Its fuel ran the distance before
//     anything was recorded, as the first fill-up of any log, so it is kept
//     nowhere, nor its cost. The old opening entry, a reading without fuel,
//     is dropped: the fill-up after it refilled what was used since the last
//     row before it. (A vehicle made today at 61000 with history from 55000
//     to 60486: the log runs from the 55000 fill-up, the fill-ups after it
//     each with their figure, and the 61000 reading stays the vehicle's
//     mileage.) A first entry that holds fuel is a fill-up and stays one.
//   - Each row is typed into the update dialog after the entries below it
//     (mileage_update_checks, with the average as the main screen would work
//     it out then): the dialog's refusals refuse it, its questions go with
//     it, its MPG is worked out from the entry below it.
//   - An entry of the log whose entry below it changed has its MPG worked
//     out again from the new one (as the dialog would have, from its fuel);
//     every other entry is kept as it is.
// log: the fuel log sorted by mileage (opening entry first; it may be empty).
MergedLog merge_into_log(std::span<const GasEntry> log, const QList<FuelRow>& rows,
                         const VehicleUnits& units, QDate today);

}  // namespace mantivo::cli
