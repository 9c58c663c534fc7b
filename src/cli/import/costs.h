#pragma once

#include <QList>
#include <QString>

#include "cli/import/fuel_row.h"
#include "cli/import/shapes.h"
#include "costs/money.h"

namespace mantivo::cli {

// A cost as the export writes it and the import reads it back, whatever the
// locale: a decimal point and as many decimals as the currency has, no symbol
// and no grouping ("41.50"; 4150 yen "4150").
QString cost_cell(Money amount, const QString& currency);
// The header of the export's cost column, named after the currency
// ("cost_eur"); "cost" when the data folder has none.
QString cost_column(const QString& currency);

// The costs step: each row's cost in the data folder's currency, from the
// table's cells (rows and table.rows in the same order, as
// rows_in_vehicle_units gives them): its cost in all, else its price per
// unit of fuel times its fuel as written, rounded to whole minor units
// (halves up). Numbers are read as the file's other figures are, in its
// decimal mark (plain_number_text). A cost
// that cannot be read, or a total with more decimals than the currency has,
// is the row's problem: it is never taken as 0. An empty cell is no cost,
// and so is a 0 from another tracker, which writes 0 for none.
void read_costs(const ShapeTable& table, const QString& currency, QList<FuelRow>& rows);

}  // namespace mantivo::cli
