#pragma once

#include <QString>
#include <QStringList>

#include "cli/fuel_import.h"
#include "store/records.h"
#include "units/units.h"

namespace mantivo::cli {

// The words of an import's report, one place for the command's output and
// the Import window: what a plan would do, what an import did.

// A fill-up in the vehicle's units and economy figure, and its cost:
// "line 3: 2024-06-15  28400 mi  10.2 gal  27.45 MPG  cost 41.50 EUR".
QString fill_up_text(const ImportRow& row, const VehicleUnits& units, const QString& currency);

// Why nothing of the plan can be imported, the refused rows one a line:
// "nothing was imported; these rows are refused:\n  line 4: ...". Empty when
// no row is refused.
QString refusals_text(const ImportPlan& plan);

// The report of a plan as the dry run prints it, line by line, for the
// vehicle car (vehicle_line: its line of the vehicle list): the refused rows;
// or why it adds nothing; or each fill-up it would add with the questions the
// update dialog would ask of it, the rows it would skip, the costs found and
// the vehicle's mileage after it. Then what the import says once about the
// file (units, columns not kept, folded partial fill-ups).
QStringList plan_report_lines(const ImportPlan& plan, const VehicleUnits& units, const CarInfo& car,
                              const QString& vehicle_line);

// What an import that was saved says: the fill-ups added, the vehicle's
// mileage, the rows skipped, the costs kept and the notes on the file.
QStringList import_done_lines(const ImportPlan& plan, const CarInfo& car,
                              const QString& vehicle_line);

// How the file was read, each a short line: whose export, its units, the
// order of its dates and its decimal mark ("Dates: day first (15/6/2024)").
QString tracker_text(const ImportPlan& plan);
QString file_units_text(const ImportPlan& plan);
QString date_order_text(DateOrder order);
QString decimal_mark_text(bool decimal_comma);

}  // namespace mantivo::cli
