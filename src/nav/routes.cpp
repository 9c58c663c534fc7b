/*
 * Turns the program's navigation requests into calls on the form registry. Each function sets the
 * fields of the shared state that the next screen reads, unloads a stale copy of that screen where
 * the new values must be read afresh, and then shows the screen by its id. Two requests are not
 * kept in the shared state: the units dialog's request and the Import window's vehicle. Each is
 * held on a QObject child of the registry, found by object name and made on first use. The take_
 * functions hand the value over and reset it, so each request is read once.
 */
#include "nav/routes.h"

#include <QPointer>
#include <utility>

#include "store/app_context.h"
#include "ui/form_registry.h"

namespace mantivo::nav {
namespace {

using ui::ScreenId;

SharedState& state_of(ui::FormRegistry& forms) {
    return forms.context().state;
}

constexpr int kNoRow = 999;

// The request of the units dialog, kept by the registry until the dialog
// takes it (and gone with the registry).
class UnitsRequestHolder final : public QObject {
public:
    explicit UnitsRequestHolder(QObject* parent) : QObject(parent) {
        setObjectName(QStringLiteral("unitsRequest"));
    }
    UnitsRequest request;
};

// Looks for a direct child of the registry by name; the static_cast holds only because no other
// code names a child this way. The first call makes the holder with the registry as parent, so it
// lives as long as the registry does.
UnitsRequestHolder* units_holder(ui::FormRegistry& forms) {
    // Only this file makes a child of that name.
    auto* found =
        forms.findChild<QObject*>(QStringLiteral("unitsRequest"), Qt::FindDirectChildrenOnly);
    return found ? static_cast<UnitsRequestHolder*>(found) : new UnitsRequestHolder(&forms);
}

// The vehicle the Import window opens on, kept by the registry until the
// window takes it.
class ImportRequestHolder final : public QObject {
public:
    explicit ImportRequestHolder(QObject* parent) : QObject(parent) {
        setObjectName(QStringLiteral("importRequest"));
    }
    int car_position = 0;
};

ImportRequestHolder* import_holder(ui::FormRegistry& forms) {
    // Only this file makes a child of that name.
    auto* found =
        forms.findChild<QObject*>(QStringLiteral("importRequest"), Qt::FindDirectChildrenOnly);
    return found ? static_cast<ImportRequestHolder*>(found) : new ImportRequestHolder(&forms);
}

}  // namespace

// Setup screens are numbered 1 to 5, e.g. 3 gives FluidCheckSetup; any other number, such as 0 or
// 6, gives None.
ScreenId setup_screen_id(int screen) {
    switch (screen) {
        case 1:
            return ScreenId::RoutineSetup;
        case 2:
            return ScreenId::InspectionSetup;
        case 3:
            return ScreenId::FluidCheckSetup;
        case 4:
            return ScreenId::NonRoutineSetup;
        case 5:
            return ScreenId::OwnItemsSetup;
        default:
            return ScreenId::None;
    }
}

void show_help(ui::FormRegistry& forms, const QString& file) {
    state_of(forms).help_file = file;
    forms.show(ScreenId::Help);
}

void show_settings(ui::FormRegistry& forms) {
    forms.show(ScreenId::Settings);
}

void show_about(ui::FormRegistry& forms) {
    forms.show(ScreenId::About);
}

// While the selection screen is being unloaded it is not shown, so a call made during that unload
// does not bring it back.
void show_selection_screen(ui::FormRegistry& forms) {
    if (!forms.being_unloaded(ScreenId::VehicleSelection)) {
        forms.show(ScreenId::VehicleSelection);
    }
}

void open_vehicle(ui::FormRegistry& forms, const QString& car_name, qint16 car_year) {
    SharedState& state = state_of(forms);
    state.car_name = car_name;
    state.car_year = car_year;
    state.sel_row = kNoRow;
    forms.show(ScreenId::MainScreen);
}

// Unloading first makes show() build a new main screen that starts with no selected row, rather
// than raising the old one.
void reload_main_screen(ui::FormRegistry& forms) {
    forms.unload_if_loaded(ScreenId::MainScreen);
    state_of(forms).sel_row = kNoRow;
    forms.show(ScreenId::MainScreen);
}

void start_new_vehicle(ui::FormRegistry& forms) {
    forms.show(ScreenId::NewVehicleProfile);
}

bool show_setup_screen(ui::FormRegistry& forms, int screen) {
    const ScreenId id = setup_screen_id(screen);
    // An unknown number returns false without showing anything.
    return id != ScreenId::None && forms.show(id);
}

// The routine setup screen is loaded before the main screen closes. It is shown only if the
// QPointer still lives and the registry still holds that same form, since closing the main screen
// may unload or replace it.
void start_modify_setup(ui::FormRegistry& forms, const std::function<void()>& close_main_screen) {
    QPointer<ui::Form> screen1 = forms.load(ScreenId::RoutineSetup);
    if (close_main_screen) {
        close_main_screen();
    }
    if (screen1 && forms.find(ScreenId::RoutineSetup) == screen1) {
        screen1->show_form();
    }
}

void close_setup_screens(ui::FormRegistry& forms) {
    SharedState& state = state_of(forms);
    // setup_done is true only while the unloads below run, and is false again when this returns.
    state.setup_done = true;
    // The profile screen first: while it goes, it runs this routine once more
    // and brings the selection screen back; the windows it closes are then
    // skipped here.
    forms.unload_if_loaded(ScreenId::NewVehicleProfile);
    for (int screen = 1; screen <= 5; ++screen) {
        forms.unload_if_loaded(setup_screen_id(screen));
    }
    forms.unload_if_loaded(ScreenId::Help);
    state.setup_done = false;
}

void choose_vehicle_units(ui::FormRegistry& forms, UnitsRequest request) {
    // Any units dialog already open is unloaded before the new request is stored, so the dialog
    // that is shown next takes the new request.
    forms.unload_if_loaded(ScreenId::VehicleUnits);
    units_holder(forms)->request = std::move(request);
    forms.show(ScreenId::VehicleUnits);
}

UnitsRequest take_units_request(ui::FormRegistry& forms) {
    // std::exchange leaves an empty request behind, so a second take returns UnitsRequest{}.
    return std::exchange(units_holder(forms)->request, UnitsRequest{});
}

void open_service_update(ui::FormRegistry& forms, int row, bool by_mileage) {
    SharedState& state = state_of(forms);
    forms.unload_if_loaded(ScreenId::ServiceUpdate);
    state.sel_row = row;
    state.upd_by_mi = by_mileage;
    // The two flags are always set as opposites: one call asks for an update by mileage or by
    // date, never both.
    state.upd_by_dt = !by_mileage;
    forms.show(ScreenId::ServiceUpdate);
}

void open_mileage_update(ui::FormRegistry& forms) {
    forms.show(ScreenId::MileageUpdate);
}

void open_fuel_log(ui::FormRegistry& forms) {
    forms.show(ScreenId::FuelLog);
}

void open_maint_log(ui::FormRegistry& forms) {
    forms.show(ScreenId::MaintenanceLog);
}

void open_costs(ui::FormRegistry& forms) {
    forms.show(ScreenId::Costs);
}

void open_import(ui::FormRegistry& forms, int car_position) {
    forms.unload_if_loaded(ScreenId::Import);
    import_holder(forms)->car_position = car_position;
    forms.show(ScreenId::Import);
}

int take_import_vehicle(ui::FormRegistry& forms) {
    // After the first take the stored position is 0 until open_import sets it again.
    return std::exchange(import_holder(forms)->car_position, 0);
}

void open_add_log_entry(ui::FormRegistry& forms, bool from_viewer) {
    state_of(forms).add_from_viewer = from_viewer;
    forms.show(ScreenId::AddLogEntry);
}

void open_backup(ui::FormRegistry& forms, bool from_reminder) {
    state_of(forms).backup_wanted = from_reminder;
    forms.show(ScreenId::Backup);
}

}  // namespace mantivo::nav
