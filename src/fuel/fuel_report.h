#pragma once

#include <QDate>
#include <vector>

#include "store/records.h"
#include "ui/printer.h"
#include "units/units.h"

namespace mantivo {

// The title the PDF file of the report is proposed under.
QString fuel_report_title();

// Lays out the fuel usage report: the title with today's date, the column
// headings and a line of 72 dashes (the heading, again on every page), one
// line per entry dated lo..hi in mileage order, the dashes again and the
// totals with the range's miles per gallon of the graph's last drawing. The
// headings name the vehicle's units and the figures of economy (each entry's
// and the range's stored figure) show as the vehicle's economy figure.
void lay_out_fuel_report(ui::ReportPrinter& printer, const std::vector<GasEntry>& log, int count,
                         QDate lo, QDate hi, double range_mpg, QDate today,
                         const VehicleUnits& units = VehicleUnits{});

}  // namespace mantivo
