#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <vector>

#include "store/data_dir.h"
#include "store/records.h"
#include "store/shared_state.h"

namespace mantivo {

// The fuel log window's own copy of the log: reads the vehicle's whole fuel
// log into gas_view (entries 1..N, sorted by mileage) and sets
// gas_view_count. A missing, unreadable or damaged file, or one of more than
// 1500 records, fails with the detail in error; gas_view is then left empty.
bool read_gas_view(SharedState& state, const DataDir& dir, QString& error);

// The grid's format text, its headings in the vehicle's units.
QString fuel_grid_format(const VehicleUnits& units = VehicleUnits{});

// One grid row: the entry's position in gas_view and its four cells (date,
// mileage, gallons "###.00", MPG "###.00"), in the vehicle's units: the
// figures as stored, the economy as the vehicle shows it (L/100 km inverted).
struct FuelLogRow {
    int entry = 0;
    QStringList cells;
};

// The rows and totals the window shows.
struct FuelLogListing {
    QList<FuelLogRow> rows;
    QString gallons_text;  // lblgals, "####.00"
    QString miles_text;    // lblmiles, "######"
};

// Every entry, with the totals of the whole log (the last mileage less the
// first).
FuelLogListing list_fuel_log(const std::vector<GasEntry>& log, int count,
                             const VehicleUnits& units = VehicleUnits{});
// update_log: the entries dated lo..hi, with their totals (the last counted
// mileage less the first counted).
FuelLogListing update_log(const std::vector<GasEntry>& log, int count, QDate lo, QDate hi,
                          const VehicleUnits& units = VehicleUnits{});

// The range boxes shown at load: entries 2 and N, or entry 1 twice.
QString first_range_date(const std::vector<GasEntry>& log, int count);
QString last_range_date(const std::vector<GasEntry>& log, int count);

// Refresh's checks of the range (only the month number counts where a month
// is compared). Empty message: the range is taken.
struct RangeCheck {
    QString message;
    bool first_box = true;  // the box to go back to
};
RangeCheck check_refresh_range(const std::vector<GasEntry>& log, int count, QDate lo, QDate hi);

QString first_date_too_far_back_message();
QString first_date_too_far_forward_message();
QString second_date_too_far_back_message();
QString second_date_too_far_forward_message();

// Deletion: the messages, and the removal itself. delete_gas_entry removes
// entry index from gas_view, moving later entries up, and rewrites the whole
// fuel log in mileage order through a temporary file; a failed write leaves
// the file and gas_view as they were. Under the writer lock the file is first
// checked to hold exactly the entries of gas_view: when another window or a
// command changed it since, nothing is written and stale is set.
QString no_entry_selected_message();
QString first_record_message();
QString delete_question();
QString deletion_completed_message();
QString fuel_log_rewrite_failure_message();
bool delete_gas_entry(SharedState& state, const DataDir& dir, int index, QString& error,
                      bool* stale = nullptr);

// Load's failure and the report's.
QString gas_file_failure_message();
QString fuel_report_failure_message();

}  // namespace mantivo
