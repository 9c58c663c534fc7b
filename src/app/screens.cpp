#include "app/screens.h"

#include "backup/backup_window.h"
#include "fuel/mileage_update.h"
#include "fuel/view_gas.h"
#include "maintlog/maint_add.h"
#include "maintlog/view_maint.h"
#include "misc/about_box.h"
#include "misc/help_viewer.h"
#include "misc/settings_dialog.h"
#include "setup/new_vehicle_profile.h"
#include "setup/setup_screen.h"
#include "setup/vehicle_units_dialog.h"
#include "shell/select_car.h"
#include "shell/splash.h"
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
    add<frmMantivoSplash>(forms, ScreenId::Splash);
    add<frmSelectCar>(forms, ScreenId::SelectCar);
    add<frmsettings>(forms, ScreenId::Settings);
    add<frmhelp>(forms, ScreenId::Help);
    add<frmAbout>(forms, ScreenId::About);
    add<frmGetInfo>(forms, ScreenId::GetInfo);
    add_setup_screen(forms, ScreenId::MaintSetup1, 1);
    add_setup_screen(forms, ScreenId::MaintSetup2, 2);
    add_setup_screen(forms, ScreenId::MaintSetup3, 3);
    add_setup_screen(forms, ScreenId::MaintSetup4, 4);
    add_setup_screen(forms, ScreenId::MaintSetup5, 5);
    add<frmMainScreen>(forms, ScreenId::MainScreen);
    add<frmServiceUpdate>(forms, ScreenId::ServiceUpdate);
    add<frmBackup>(forms, ScreenId::Backup);
    add<frmviewmaint>(forms, ScreenId::ViewMaint);
    add<frmmaintadd>(forms, ScreenId::MaintAdd);
    add<frmmiupdate>(forms, ScreenId::MileageUpdate);
    add<frmviewgas>(forms, ScreenId::ViewGas);
    add<frmunits>(forms, ScreenId::Units);
}

}  // namespace mantivo
