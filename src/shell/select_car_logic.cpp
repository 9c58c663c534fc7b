/*
 * Formats a vehicle's selection line and decides which lines get listed.
 */
#include "shell/select_car_logic.h"

namespace mantivo {

QString vehicle_list_line(const CarInfo& car) {
    return car.year + QLatin1Char(' ') + car.description;
}

bool is_listed_line(const QString& line) {
    return !line.isEmpty() && line != QLatin1String(" ");
}

}  // namespace mantivo
