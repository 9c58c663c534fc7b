/*
 * Turns a vehicle name given to a command into a car_list position. choose_vehicle compares the
 * name with each listed vehicle's description and its selection-screen line, case-sensitively
 * first and case-insensitively only when that finds nothing. Exactly one match wins; otherwise the
 * message ends with the list from vehicle_lines.
 */
#include "cli/vehicle_choice.h"

#include <QList>

#include "shell/vehicle_selection_logic.h"

namespace mantivo::cli {
namespace {

QList<int> matches(const SharedState& state, int count, const QString& name,
                   Qt::CaseSensitivity cs) {
    QList<int> found;
    // Positions start at 1 and stop at kMaxVehicles even when count is larger.
    for (int i = 1; i <= count && i <= kMaxVehicles; ++i) {
        const CarInfo& car = state.car_list[i];
        const QString line = vehicle_list_line(car);
        // Positions whose line is_listed_line rejects are skipped here as in vehicle_lines, so no
        // unlisted vehicle can be chosen.
        if (!is_listed_line(line)) {
            continue;
        }
        if (car.description.compare(name, cs) == 0 || line.compare(name, cs) == 0) {
            found.append(i);
        }
    }
    return found;
}

}  // namespace

QString vehicle_lines(const SharedState& state, int count) {
    QString text;
    for (int i = 1; i <= count && i <= kMaxVehicles; ++i) {
        const QString line = vehicle_list_line(state.car_list[i]);
        if (is_listed_line(line)) {
            text += QStringLiteral("  ") + line + QLatin1Char('\n');
        }
    }
    return text.isEmpty() ? QStringLiteral("  (no vehicles)\n") : text;
}

Result<int> choose_vehicle(const SharedState& state, int count, const QString& name) {
    // With "Truck" and "truck" both listed, "truck" matches one case-sensitively and wins; "TRUCK"
    // matches both only case-insensitively and fails as ambiguous.
    QList<int> found = matches(state, count, name, Qt::CaseSensitive);
    if (found.isEmpty()) {
        found = matches(state, count, name, Qt::CaseInsensitive);
    }
    if (found.size() == 1) {
        return found.first();
    }
    return fail((found.isEmpty() ? QStringLiteral("No vehicle is named \"%1\".")
                                 : QStringLiteral("More than one vehicle is named \"%1\"; name it "
                                                  "by its line if the years differ."))
                    .arg(name) +
                QStringLiteral("\nThe vehicles are:\n") + vehicle_lines(state, count));
}

}  // namespace mantivo::cli
