// Every window of the program, by the folder of src/ it lives in: its class,
// its object name (the name the program has always given the window, by
// which tests, logs and accessibility find it), its screen id, and what it
// does.
//
// class                     object name      screen id         what it does
// shell/
//   SplashWindow            frmMantivoSplash Splash            name and version, a second at start
//   VehicleSelectionScreen  frmSelectCar     VehicleSelection  home: lists, opens, adds vehicles
// setup/
//   NewVehicleProfileScreen frmGetInfo       NewVehicleProfile a new vehicle's year, name, mileage
//   SetupScreen             frmMaint_Setup   RoutineSetup      phase 1: routine items 1 to 5
//   SetupScreen             frmMaint_Setup2  InspectionSetup   phases 2 and 3: items 6 to 12
//   SetupScreen             frmMaint_Setup3  FluidCheckSetup   phase 4: fluid checks, 13 to 18
//   SetupScreen             frmMaint_Setup4  NonRoutineSetup   phase 5: non-routine, 19 to 30
//   SetupScreen             frmMaint_Setup5  OwnItemsSetup     phase 6: the user's own, 31 to 38
//   VehicleUnitsDialog      frmunits         VehicleUnits      a vehicle's distance and fuel units
// status/
//   MainScreen              frmMainScreen    MainScreen        a vehicle's mileage, fuel and dues
//   ServiceUpdateDialog     frmServiceUpdate ServiceUpdate     records what was done when due
// fuel/
//   MileageUpdateDialog     frmmiupdate      MileageUpdate     records the odometer, a fill-up
//   FuelLogWindow           frmviewgas       FuelLog           the fuel log, its graph and report
//   ImportWindow            frmimport        Import            adds another tracker's fill-ups
// maintlog/
//   MaintenanceLogWindow    frmviewmaint     MaintenanceLog    the maintenance log and report
//   AddLogEntryDialog       frmmaintadd      AddLogEntry       adds a log entry by hand
// costs/
//   CostsWindow             frmcosts         Costs             a vehicle's costs, fixed costs
// backup/
//   BackupWindow            frmBackup        Backup            backup folder, reminder, backup
// misc/
//   SettingsDialog          frmsettings      Settings          due thresholds, desktop reminder
//   HelpViewer              frmhelp          Help              shows a help text
//   AboutBox                frmAbout         About             product, version, disclaimer
#include "app/screens.h"

#include "backup/backup_window.h"
#include "costs/costs_window.h"
#include "fuel/fuel_log_window.h"
#include "fuel/import_window.h"
#include "fuel/mileage_update.h"
#include "maintlog/add_log_entry_dialog.h"
#include "maintlog/maintenance_log_window.h"
#include "misc/about_box.h"
#include "misc/help_viewer.h"
#include "misc/settings_dialog.h"
#include "setup/new_vehicle_profile.h"
#include "setup/setup_screen.h"
#include "setup/vehicle_units_dialog.h"
#include "shell/splash.h"
#include "shell/vehicle_selection_screen.h"
#include "status/main_screen.h"
#include "status/service_update.h"
#include "ui/form_registry.h"

namespace mantivo {
namespace {

using ui::ScreenId;

template <typename F>
void add(ui::FormRegistry& forms, ScreenId id) {
    forms.set_factory(id, [](AppContext& context, ui::FormRegistry& registry) -> ui::Form* {
        return new F(context, registry);
    });
}

void add_setup_screen(ui::FormRegistry& forms, ScreenId id, int screen) {
    forms.set_factory(id, [screen](AppContext& context, ui::FormRegistry& registry) -> ui::Form* {
        return new SetupScreen(context, registry, screen);
    });
}

}  // namespace

void register_screens(ui::FormRegistry& forms) {
    add<SplashWindow>(forms, ScreenId::Splash);
    add<VehicleSelectionScreen>(forms, ScreenId::VehicleSelection);
    add<SettingsDialog>(forms, ScreenId::Settings);
    add<HelpViewer>(forms, ScreenId::Help);
    add<AboutBox>(forms, ScreenId::About);
    add<NewVehicleProfileScreen>(forms, ScreenId::NewVehicleProfile);
    add_setup_screen(forms, ScreenId::RoutineSetup, 1);
    add_setup_screen(forms, ScreenId::InspectionSetup, 2);
    add_setup_screen(forms, ScreenId::FluidCheckSetup, 3);
    add_setup_screen(forms, ScreenId::NonRoutineSetup, 4);
    add_setup_screen(forms, ScreenId::OwnItemsSetup, 5);
    add<MainScreen>(forms, ScreenId::MainScreen);
    add<ServiceUpdateDialog>(forms, ScreenId::ServiceUpdate);
    add<BackupWindow>(forms, ScreenId::Backup);
    add<MaintenanceLogWindow>(forms, ScreenId::MaintenanceLog);
    add<AddLogEntryDialog>(forms, ScreenId::AddLogEntry);
    add<MileageUpdateDialog>(forms, ScreenId::MileageUpdate);
    add<FuelLogWindow>(forms, ScreenId::FuelLog);
    add<VehicleUnitsDialog>(forms, ScreenId::VehicleUnits);
    add<CostsWindow>(forms, ScreenId::Costs);
    add<ImportWindow>(forms, ScreenId::Import);
}

}  // namespace mantivo
