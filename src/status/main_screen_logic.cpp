/*
 * Turns the main screen's inputs into plain values: where its window opens, how its mileage reads,
 * and how the vehicle chosen by name in car_list fills the vehicle's part of the shared state.
 * find_current_vehicle picks the record, and take_vehicle does the setting.
 */
#include "status/main_screen_logic.h"

#include "store/values.h"

namespace mantivo {

QPoint main_screen_placement(int screen_width, int screen_height, int window_width,
                             int window_height) {
    if (screen_width < 12000 || screen_height < 9000) {
        return QPoint(1, 1);
    }
    // A screen of 19200 by 14400 twips and the 9384 by 6384 window give (4908, 4008).
    return QPoint((screen_width - window_width) / 2, (screen_height - window_height) / 2);
}

QString six_digit_mileage(qint32 mileage) {
    // Padding a negative number would put the zeros before the minus sign, as in "0000-5".
    if (mileage < 0) {
        return QString::number(mileage);  // no stored mileage is negative; shown as it is
    }
    return QString::number(mileage).rightJustified(6, QLatin1Char('0'));
}

VehicleLookup take_vehicle(SharedState& state, int index, QString& name) {
    if (index < 1 || index > kMaxVehicles) {
        return VehicleLookup::NotFound;
    }
    const CarInfo& car = state.car_list[index];
    // A bad mileage returns before any assignment, so a refused record leaves the state as it was.
    const auto mileage = to_int32(leading_number(car.mileage));
    if (!mileage) {
        return VehicleLookup::BadMileage;
    }
    state.car_index = index;
    state.setup_cur_mi = *mileage;
    state.cur_mi = state.setup_cur_mi;
    state.car_file = car.file_name;
    state.gas_log_on = car.gas_log_flag == QLatin1String("YES");
    state.maint_log_on = car.maint_log_flag == QLatin1String("YES");
    state.last_mi_date = car.mileage_date;
    name = car.description;
    return VehicleLookup::Found;
}

VehicleLookup find_current_vehicle(SharedState& state, int count, QString& name) {
    VehicleLookup outcome = VehicleLookup::NotFound;
    // There is no break on a match, so a later match overwrites an earlier one. A bad mileage
    // stops the search but keeps what an earlier match set.
    for (int i = 1; i <= count && i <= kMaxVehicles; ++i) {
        if (state.car_list[i].description != state.car_name) {
            continue;
        }
        outcome = take_vehicle(state, i, name);
        if (outcome == VehicleLookup::BadMileage) {
            return outcome;
        }
    }
    return outcome;
}

}  // namespace mantivo
