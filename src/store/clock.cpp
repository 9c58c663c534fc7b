/*
 * Reads the system's local date and the time of day with its fraction.
 */
#include "store/clock.h"

namespace mantivo {

QDate SystemClock::today() const {
    return QDate::currentDate();
}

double SystemClock::seconds_of_day() const {
    return QTime::currentTime().msecsSinceStartOfDay() / 1000.0;
}

}  // namespace mantivo
