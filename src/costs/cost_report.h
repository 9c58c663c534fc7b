#pragma once

#include <QLocale>
#include <QString>

#include "costs/cost_period.h"
#include "costs/cost_summary.h"
#include "store/records.h"
#include "ui/printer.h"
#include "units/units.h"

namespace mantivo {

// The title the PDF file of the report is proposed under.
QString cost_report_title();

// The widest a line of the report runs, in columns from its left margin. A4,
// the narrower of A4 and Letter, holds 88 inside its printable area; the rest
// is room for a face wider than the one the report asks for.
inline constexpr int kCostReportColumns = 78;

// Lays out a vehicle's cost report: the 12-point title naming the vehicle
// (the heading of every page), then in 10 points the figures the costs
// command tells (the period, the total of each category with a cost, the
// total, the distance driven, the cost per distance unit, the fuel's price per
// fuel unit, per month and per day, the costs kept aside), a month-by-month
// table (the month, each category with a cost in the period, the month's
// total) and the vehicle's fixed costs. The table's columns that do not fit
// the width go on in a further table under it, each starting with the month,
// so no column is ever cut off or wrapped.
void lay_out_cost_report(ui::ReportPrinter& printer, const CarInfo& car, const VehicleUnits& units,
                         const CostPeriod& period, const VehicleCostData& data,
                         const QLocale& locale);

}  // namespace mantivo
