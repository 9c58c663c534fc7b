#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

#include "cli/import/fuel_row.h"
#include "costs/money.h"
#include "fuel/fuel_figures.h"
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
    // The row is the log's opening reading (its first entry, no fuel): its
    // fuel ran the distance before the log and is kept nowhere, nor its cost.
    bool opening = false;
    QString gallons_text;  // its fuel as the gallons box holds it
};

// The rows the checks take, and those they refuse ("line 4: reason").
struct CheckedRows {
    QList<ImportRow> rows;
    QStringList refusals;
};

// Why a row is refused before the dialog's own checks, or nothing: a problem
// found before, no date, a year the dialog's date box does not keep, or
// gallons its box would not take (other than digits and a point, longer than
// kGallonsBoxWidth characters).
QString row_refusal(const FuelRow& row, QDate today);

// Whether the fuel log can show an MPG ("###.00": below 1000).
bool mpg_fits_log(float mpg);

// A row typed into the update dialog after the entries of state's fuel log
// (gas_log sorted by mileage, gas_count, cur_mi, avg_mpg as the main screen
// leaves them): the dialog's refusal, or the entry it writes and the
// questions it asks. Where the log has no average yet (no fill-up before the
// row), the dialog would compare the row with a figure of 0 and ask every
// time; only its upper bound is asked then. average: the log's, kept up to
// date by the caller as rows go in (LogAverage of gas_log 1 to gas_count).
struct TypedRow {
    QString refusal;
    GasEntry entry;
    QStringList questions;
};
TypedRow type_into_dialog(const SharedState& state, const VehicleUnits& units, const FuelRow& row,
                          QDate today, const LogAverage& average);

// The average the main screen works out for the log of state (gas_log 1 to
// gas_count), or 0 when it has none, for the next row's questions.
double running_average(const SharedState& state);

// The step that checks each row with the rules of the mileage and fuel update
// against the vehicle's fuel log (state: its part of the shared state and its
// fuel log, gas_log sorted by mileage, gas_count), as if the rows before it
// had been added (and the average worked out again, as the main screen does
// after each update): a problem found before (refused as it is), a date (not
// after today, not before the last entry, of a year the dialog's date box
// keeps), a mileage of digits above the last one, gallons above zero typed as
// the dialog's box takes them (digits and a point, at most kGallonsBoxWidth
// characters), an MPG the fuel log can show ("###.00": below 1000). Each MPG
// is worked out as the dialog does. Fails, checking nothing, when the rows
// would not fit the log of 1500 entries.
Result<CheckedRows> check_as_dialog(const SharedState& state, const VehicleUnits& units,
                                    const QList<FuelRow>& rows, QDate today);

}  // namespace mantivo::cli
