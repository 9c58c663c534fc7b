#pragma once

#include <QTableView>

namespace mantivo::ui {

class GridModel;

// A table with one header row (row 0) and data rows 1..rows()-1. Its columns
// come from a format text such as "<DATE        |<MILEAGE  |<GALLONS": columns
// separated by "|", "<" for left alignment (">" right, "^" centred), the
// heading after it, and the column's width taken from the text's length.
// From the keyboard, Tab and Shift+Tab move on to the window's next and
// previous control, and the arrow keys move the current row from the first
// press. The view shows a GridModel (model()), which tells every change to
// the selection model, accessibility and any proxy over it.
class Grid : public QTableView {
    Q_OBJECT

public:
    explicit Grid(QWidget* parent = nullptr);

    void set_format(const QString& format);
    QString format() const { return format_; }

    // Number of rows, the header row included.
    int rows() const;
    void set_rows(int rows);

    QString text(int row, int column) const;
    void set_text(int row, int column, const QString& text);
    // The data rows at once: rows() becomes data.size() + 1 and row r + 1
    // shows data[r], one text per column (the columns past its end empty).
    // Quicker than cell by cell: the table is told once, not for each cell.
    // The rows start afresh, so no row is current until the user chooses one.
    void set_data_rows(const QList<QStringList>& data);

    // Makes each column as wide as its heading and its widest cell need, over
    // every data row. The table's own resizeColumnsToContents() asks the item
    // delegate for each cell (most of the time a 1500-row window takes to
    // open) and, while the table is hidden, reads only its first thousand
    // rows, so a wider cell further down was cut off. A cell here is one line
    // of plain text in the table's font, so its width is its text's.
    void fit_columns_to_contents();
    // The current data row (1 when the user has not chosen one).
    int current_row() const;

    // Clears the text of every cell, headings included.
    void clear_cells();
    void remove_row(int row);

signals:
    // A click on a data row, or a move of the current row with the keyboard:
    // either way the user chose that row.
    void row_clicked(int row);

protected:
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    GridModel* cells_;
    QString format_;
};

}  // namespace mantivo::ui
