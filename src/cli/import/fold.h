#pragma once

#include <QList>
#include <QStringList>

#include "cli/import/fuel_row.h"

namespace mantivo::cli {

// The rows with their partial fill-ups folded, and what the report says of it.
struct FoldedRows {
    QList<FuelRow> rows;
    QStringList notes;
    int partials_left_out = 0;  // partial fill-ups with no full one after them
};

// The fold step, for another tracker's figures: the rows are taken in
// odometer order (the file's order where readings are equal), and the fuel of
// each partial fill-up is added to the next full one, which takes its place;
// a partial one with no full one after it is left out. Their costs go with
// their fuel: the full one's cost becomes the sum, or none (named in a note)
// when one of the fill-ups folded together has a cost and another has none,
// since a sum of only some of them would be wrong. A row with a problem
// neither folds nor takes fuel: it stays, to be refused. The notes name the
// folds, the partial fill-ups left out and the full ones after a missed
// fill-up.
FoldedRows fold_partials(QList<FuelRow> rows);

}  // namespace mantivo::cli
