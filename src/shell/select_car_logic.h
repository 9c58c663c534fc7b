#pragma once

#include <QString>

#include "store/records.h"

namespace mantivo {

// A vehicle's line on the selection screen: its year, one blank and its
// description ("1999 Blue Sedan").
QString vehicle_list_line(const CarInfo& car);

// A record whose year and description are both empty gets no line.
bool is_listed_line(const QString& line);

}  // namespace mantivo
