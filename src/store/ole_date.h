#pragma once

#include <QDate>

namespace mantivo {

// Dates in the data files are OLE Automation day numbers: day 0 is 30 December
// 1899, the fraction is the time of day. Records keep the number as read, so a
// date with a time-of-day fraction is written back unchanged.
QDate ole_to_date(double day_number);
double date_to_ole(QDate date);

// The epoch, day 0.
QDate ole_epoch();

}  // namespace mantivo
