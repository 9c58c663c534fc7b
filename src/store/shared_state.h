#pragma once

#include <QString>
#include <array>
#include <vector>

#include "store/records.h"
#include "store/result.h"
#include "store/settings_file.h"
#include "units/units.h"

namespace mantivo {

// The values the screens pass to one another. Tables are indexed from 1, as
// the data files number their records; position 0 is never used. Every value
// starts empty, and the start-up routine then sets the thresholds and flags.
struct SharedState {
    // The current vehicle.
    std::array<CarInfo, kMaxVehicles + 1> car_list{};
    QString car_name;
    qint16 car_year = 0;
    qint32 car_index = 0;
    QString car_file;
    qint32 cur_mi = 0;
    qint32 setup_cur_mi = 0;
    bool gas_log_on = false;
    bool maint_log_on = false;
    double last_mi_date = 0.0;  // OLE day number
    std::array<ServiceItem, kItemTableSize + 1> svc_items{};
    // The vehicle's units, read with its record by the main screen's load.
    // units_known is false when its units file could not be read: no window
    // then shows the vehicle's figures, which would be in unknown units.
    VehicleUnits units;
    bool units_known = true;

    // Due thresholds, as the settings give them: in miles.
    double due_lo = 0;
    double due_hi = 0;
    double due_months = 0;
    qint16 due_soon = 0;

    // Flags and small values.
    bool setup_done = false;
    bool new_car_setup = false;
    bool backup_wanted = false;
    QString help_file;

    // Due lists: the items reordered by due mileage and by due date, and the
    // rows of the two lists (row r is entry r, counted from 0).
    std::array<ServiceItem, kItemTableSize + 1> items_by_mi{};
    std::array<ServiceItem, kItemTableSize + 1> items_by_dt{};
    std::array<qint16, kItemCount> mi_rows{};
    std::array<qint32, kItemCount> mi_row_due{};
    int mi_row_count = 0;
    std::array<qint16, kItemCount> dt_rows{};
    std::array<double, kItemCount> dt_row_due{};  // OLE day numbers
    int dt_row_count = 0;

    // The row chosen on the main screen (999 for none) and its list.
    int sel_row = 0;
    bool upd_by_mi = false;
    bool upd_by_dt = false;

    // Fuel log of the current vehicle, sorted by mileage, and its figures.
    std::vector<GasEntry> gas_log = std::vector<GasEntry>(kMaxLogEntries + 1);
    int gas_count = 0;
    double avg_mpg = 0;
    double lo_mpg = 0;
    double hi_mpg = 0;

    // The fuel viewer's own copy of the fuel log.
    std::vector<GasEntry> gas_view = std::vector<GasEntry>(kMaxLogEntries + 1);
    int gas_view_count = 0;
    bool gas_row_clicked = false;

    // The fuel graph.
    bool graph_whole_log = false;
    QString graph_range_lo;
    double graph_range_hi = 0.0;  // OLE day number
    float graph_lo = 0;
    float graph_hi = 0;
    std::array<float, 16> graph_values{};
    int graph_points = 0;
    double graph_mpg = 0;

    // The maintenance log viewer.
    std::vector<MaintEntry> maint_log = std::vector<MaintEntry>(kMaxLogEntries + 1);
    int maint_count = 0;
    bool maint_row_clicked = false;
    bool add_from_viewer = false;
    bool range_widen = false;

    Thresholds thresholds() const { return {due_lo, due_hi, due_months, due_soon}; }
    void set_thresholds(const Thresholds& t);
};

// Start-up steps 1 and 2: the thresholds from settings.dat (or the defaults
// 250, 500, 1, 500), then the flags. When settings.dat is unreadable the
// defaults apply and the failure says why.
Result<void> apply_startup_values(SharedState& state, const DataDir& dir);

}  // namespace mantivo
