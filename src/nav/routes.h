#pragma once

#include <QString>
#include <QtGlobal>
#include <functional>

#include "ui/screen_id.h"
#include "units/units.h"

namespace mantivo::ui {
class FormRegistry;
}

// The only ways from one window to another. A screen never names another
// screen: it calls one of these. Each route is the only writer of the shared
// values it hands to the window it opens (help_file, car_name and car_year,
// sel_row with upd_by_mi and upd_by_dt, add_from_viewer, backup_wanted), so
// who sets them is plain to see.
namespace mantivo::nav {

// The help viewer on one help text of the working folder.
void show_help(ui::FormRegistry& forms, const QString& file);
void show_settings(ui::FormRegistry& forms);
void show_about(ui::FormRegistry& forms);

// Back to the vehicle selection screen, unless that screen is itself closing
// (it closes the other windows first and must not be opened behind its back).
void show_selection_screen(ui::FormRegistry& forms);

// Opens the main screen on the vehicle chosen on the selection screen.
void open_vehicle(ui::FormRegistry& forms, const QString& car_name, qint16 car_year);
// Closes the main screen when it is open and shows it again, so its load
// works the vehicle's status out afresh from the files.
void reload_main_screen(ui::FormRegistry& forms);

// The new vehicle profile, at the start of a new vehicle's setup run.
void start_new_vehicle(ui::FormRegistry& forms);
// The id of setup screen 1 to 5 (None for any other number).
ui::ScreenId setup_screen_id(int screen);
// Setup screen 1 to 5 (phase 1; phases 2 and 3; 4; 5; 6), loaded when needed
// and shown in front. Returns false when it could not be loaded.
bool show_setup_screen(ui::FormRegistry& forms, int screen);
// "Modify Setup": loads setup screen 1 on the items the main screen read, lets
// the caller close the main screen, then shows screen 1.
void start_modify_setup(ui::FormRegistry& forms,
                        const std::function<void()>& close_main_screen = {});
// Closes, without asking, the profile screen, the five setup screens and the
// help viewer, those that are open; setup_done is set while this runs.
void close_setup_screens(ui::FormRegistry& forms);

// The units dialog, showing `current`; its OK hands the units chosen to
// `chosen` once the dialog is gone, its Cancel hands nothing. A dialog still
// open for another opener gives way to the new one.
struct UnitsRequest {
    VehicleUnits current;
    std::function<void(const VehicleUnits&)> chosen;
};
void choose_vehicle_units(ui::FormRegistry& forms, UnitsRequest request);
// What the units dialog was opened for, taken by the dialog as it loads (the
// default units and no opener when it was opened some other way).
UnitsRequest take_units_request(ui::FormRegistry& forms);

// The service update dialog for one row of the main screen's due list by
// mileage (by_mileage) or by date. A dialog still open for another row gives
// way to the new one.
void open_service_update(ui::FormRegistry& forms, int row, bool by_mileage);

// The mileage and fuel update dialog, the fuel log window and the
// maintenance log viewer of the current vehicle.
void open_mileage_update(ui::FormRegistry& forms);
void open_fuel_log(ui::FormRegistry& forms);
void open_maint_log(ui::FormRegistry& forms);
// The Costs window of the current vehicle.
void open_costs(ui::FormRegistry& forms);
// The Import window, which adds another tracker's fill-ups to a vehicle's
// fuel log, on vehicle car_position of carinfo.dat (from 1; 0 or a position
// without a vehicle: the first). A window still open gives way to the new one.
void open_import(ui::FormRegistry& forms, int car_position);
// The vehicle the Import window was opened on, taken by the window as it
// loads (0 when it was opened some other way).
int take_import_vehicle(ui::FormRegistry& forms);
// The add-entry dialog; from_viewer when the maintenance log viewer opened it,
// so that every way out of the dialog brings the viewer back.
void open_add_log_entry(ui::FormRegistry& forms, bool from_viewer);
// The backup window; from_reminder when the backup reminder at exit opened
// it, so that leaving it ends the program.
void open_backup(ui::FormRegistry& forms, bool from_reminder);

}  // namespace mantivo::nav
