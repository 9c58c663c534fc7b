#pragma once

#include <QDate>
#include <QString>
#include <vector>

#include "store/records.h"
#include "ui/printer.h"
#include "units/units.h"

namespace mantivo {

// The printed maintenance log: a left margin of 8 columns, the 12-point title
// with today's date, then in 10 points the column headings and a line of 123
// dashes (with the title, the heading of every page), one line for each entry
// of positions 1..count whose date lies from lo to hi (both inclusive), and
// the dashes again. The description follows three blank columns into the
// third print zone, in the heading and in every line. The mileage heading
// names the vehicle's units.
void lay_out_maint_report(ui::ReportPrinter& printer, QDate today,
                          const std::vector<MaintEntry>& log, int count, QDate lo, QDate hi,
                          const VehicleUnits& units = VehicleUnits{});

// A mileage as the report prints a number: a blank where a plus sign would
// stand, the digits, a blank after them.
QString report_number(qint32 value);

}  // namespace mantivo
