#pragma once

namespace mantivo::ui {

// Every window of the program, by which the registry loads, finds and
// unloads it. src/app/screens.cpp gives, for each, its class, its object
// name (the name the program has always given the window), its folder and
// what it does.
enum class ScreenId {
    None,  // a window made outside the screen table (the layer's own tests)
    Splash,
    VehicleSelection,
    Settings,
    Help,
    About,
    NewVehicleProfile,
    RoutineSetup,     // setup phase 1
    InspectionSetup,  // setup phases 2 and 3
    FluidCheckSetup,  // setup phase 4
    NonRoutineSetup,  // setup phase 5
    OwnItemsSetup,    // setup phase 6
    MainScreen,
    ServiceUpdate,
    MileageUpdate,
    FuelLog,
    MaintenanceLog,
    AddLogEntry,
    Backup,
    VehicleUnits,
    Costs,
    Import,
    Count
};

}  // namespace mantivo::ui
