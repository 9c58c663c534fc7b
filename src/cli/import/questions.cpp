#include "cli/import/questions.h"

#include "cli/import/shapes.h"

namespace mantivo::cli {

// A question is open when the file fails for want of its answer: read with
// the mark left open it fails, read with one given it does not.
OpenQuestions open_questions(const QString& text, const ImportOptions& options, QDate today) {
    OpenQuestions open;
    ShapeOptions shape_options;
    shape_options.columns = options.columns;
    shape_options.decimal = options.decimal;
    shape_options.command = options.command;
    Result<ShapeTable> table = read_shape(text, shape_options);
    if (!table && options.decimal == DecimalMark::Unsettled) {
        shape_options.decimal = DecimalMark::Point;
        table = read_shape(text, shape_options);
        open.decimal = table.ok();
    }
    if (!table) {
        return open;
    }
    const DateOrder given =
        options.date_order != DateOrder::Unsettled ? options.date_order : table->declared_order;
    if (given == DateOrder::Unsettled) {
        QList<DateCell> cells;
        for (const ShapeRow& row : table->rows) {
            cells.append({row.line, row.date});
        }
        open.date_order = !settle_date_order(cells, given, today).ok();
    }
    return open;
}

}  // namespace mantivo::cli
