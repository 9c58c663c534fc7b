#include "cli/import/import_vehicle.h"

#include <QFile>

#include "cli/needed_files.h"
#include "costs/cost_summary.h"
#include "fuel/fuel_figures.h"
#include "shell/vehicle_selection_logic.h"
#include "status/main_screen_logic.h"
#include "store/vehicle_files.h"
#include "units/units_file.h"

namespace mantivo::cli {

Result<ImportVehicle> load_import_vehicle(SharedState& state, const DataDir& dir, int index) {
    if (index < 1 || index > kMaxVehicles) {
        return fail(QStringLiteral("there is no vehicle %1.").arg(index));
    }
    ImportVehicle vehicle;
    vehicle.car = state.car_list[index];
    vehicle.line = vehicle_list_line(vehicle.car);
    QString description;
    if (take_vehicle(state, index, description) != VehicleLookup::Found) {
        return fail(QStringLiteral("the mileage \"%1\" of %2 in carinfo.dat is no number.")
                        .arg(vehicle.car.mileage, vehicle.line));
    }
    const QString& line = vehicle.line;
    if (!state.gas_log_on) {
        return fail(line + QStringLiteral(": this vehicle keeps no fuel log."));
    }
    // The fuel log as the main screen loads it, sorted by mileage; read whole
    // or not at all (the main screen's load would create a missing one).
    const Result<QString> log_path = dir.data_file(fuel_log_file_name(state.car_file));
    const Result<void> whole_log =
        log_path ? check_needed_file(*log_path, kGasEntrySize) : Result<void>(log_path.failure());
    if (!whole_log) {
        return fail(line + QStringLiteral(": ") + whole_log.error() +
                    QStringLiteral(" Nothing was imported."));
    }
    if (const Result<FuelFigures> figures = compute_fuel_figures(state, dir); !figures) {
        return fail(line + QStringLiteral(": ") + figures.error());
    }
    const Result<VehicleUnits> units = read_vehicle_units(dir, vehicle.car);
    if (!units) {
        return fail(line + QStringLiteral(": ") + units.error() +
                    QStringLiteral(" Nothing was imported."));
    }
    vehicle.units = *units;
    // The vehicle's costs file must be readable before anything is added to
    // its log; the folder's currency is the one the costs are read in.
    const Result<VehicleCostData> cost_data = read_vehicle_cost_data(dir, vehicle.car);
    if (!cost_data) {
        return fail(line + QStringLiteral(": ") + cost_data.error() +
                    QStringLiteral(" Nothing was imported."));
    }
    vehicle.currency = cost_data->currency;
    return vehicle;
}

Result<QString> read_import_file(const QString& file_name) {
    QFile file(file_name);
    if (!file.open(QIODevice::ReadOnly)) {
        return fail(QStringLiteral("could not read %1: %2").arg(file_name, file.errorString()));
    }
    return QString::fromUtf8(file.readAll());
}

}  // namespace mantivo::cli
