#pragma once

#include <QList>
#include <QStringList>

#include "cli/import/fuel_row.h"

namespace mantivo::cli {

// The rows with their figures as the dialog's boxes would hold them, and
// what the report says of it.
struct BoxedRows {
    QList<FuelRow> rows;
    QStringList notes;
};

// The step that types another tracker's figures into the update dialog's
// boxes: the odometer rounded to a whole number (halves to even), the fuel to
// as many decimals as fit the gallons box's kGallonsBoxWidth characters
// (12.346 gives 12.35, 123.456 gives 123.5); no fuel at all stays "0". A
// figure that does not fit becomes the row's problem. Rows with a problem
// pass as they are. Unless converted (the conversion says so itself), the
// fuel figures rounded are counted in a note.
BoxedRows type_into_boxes(QList<FuelRow> rows, bool converted);

}  // namespace mantivo::cli
