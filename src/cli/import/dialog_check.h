#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

#include "cli/import/fuel_row.h"
#include "costs/money.h"
#include "store/records.h"
#include "store/result.h"
#include "store/shared_state.h"
#include "units/units.h"

namespace mantivo::cli {

// One fill-up of an import file that passed the checks.
struct ImportRow {
    int line = 0;               // the file's line it stands on
    GasEntry entry;             // as the mileage and fuel update would write it
    QString mileage_text;       // the odometer as the file gives it
    QStringList questions;      // what the update dialog would have asked about it
    std::optional<Money> cost;  // what it cost, when the file says
};

// The rows the checks take, and those they refuse ("line 4: reason").
struct CheckedRows {
    QList<ImportRow> rows;
    QStringList refusals;
};

// The step that checks each row with the rules of the mileage and fuel update
// against the vehicle's fuel log (state: its part of the shared state and its
// fuel log, gas_log sorted by mileage, gas_count), as if the rows before it
// had been added: a problem found before (refused as it is), a date (not
// after today, not before the last entry, of a year the dialog's date box
// keeps), a mileage of digits above the last one, gallons above zero typed as
// the dialog's box takes them (digits and a point, at most kGallonsBoxWidth
// characters), an MPG the fuel log can show ("###.00": below 1000). Each MPG
// is worked out as the dialog does. Fails, checking nothing, when the rows
// would not fit the log of 1500 entries.
Result<CheckedRows> check_as_dialog(const SharedState& state, const VehicleUnits& units,
                                    const QList<FuelRow>& rows, QDate today);

}  // namespace mantivo::cli
