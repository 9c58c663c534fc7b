#include "store/ole_date.h"

#include <cmath>

namespace mantivo {

QDate ole_epoch() {
    return QDate(1899, 12, 30);
}

QDate ole_to_date(double day_number) {
    // The integer part is the day on both sides of the epoch (-1.25 is
    // 29 December 1899, 6 a.m.). Values no calendar holds give an invalid date.
    if (!std::isfinite(day_number) || std::fabs(day_number) > 3.0e6) {
        return QDate();
    }
    return ole_epoch().addDays(static_cast<qint64>(std::trunc(day_number)));
}

double date_to_ole(QDate date) {
    if (!date.isValid()) {
        return 0.0;
    }
    return static_cast<double>(ole_epoch().daysTo(date));
}

}  // namespace mantivo
