#pragma once

namespace mantivo::ui {

// Every window of the program, by which the registry loads, finds and
// unloads it. The comment names the window as the program has always named it.
enum class ScreenId {
    None,           // a window made outside the screen table (the layer's own tests)
    Splash,         // frmMantivoSplash
    SelectCar,      // frmSelectCar
    Settings,       // frmsettings
    Help,           // frmhelp
    About,          // frmAbout
    GetInfo,        // frmGetInfo, the new vehicle profile
    MaintSetup1,    // frmMaint_Setup, phase 1
    MaintSetup2,    // frmMaint_Setup2, phases 2 and 3
    MaintSetup3,    // frmMaint_Setup3, phase 4
    MaintSetup4,    // frmMaint_Setup4, phase 5
    MaintSetup5,    // frmMaint_Setup5, phase 6 (own items)
    MainScreen,     // frmMainScreen
    ServiceUpdate,  // frmServiceUpdate
    MileageUpdate,  // frmmiupdate
    ViewGas,        // frmviewgas
    ViewMaint,      // frmviewmaint
    MaintAdd,       // frmmaintadd
    Backup,         // frmBackup
    Units,          // frmunits, the units of a vehicle
    Count
};

}  // namespace mantivo::ui
