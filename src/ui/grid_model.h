#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <QStringList>

namespace mantivo::ui {

// The texts a Grid shows: one heading and alignment per column, and the data
// rows, each a list of texts (the columns past a row's end are empty). Every
// change goes out as the model's signals, so the view, its selection model,
// accessibility and any proxy over the model all learn of it. Rows count from
// 0 here, as in any model; the grid numbers them from 1, under its headings.
class GridModel final : public QAbstractTableModel {
    Q_OBJECT

public:
    using QAbstractTableModel::QAbstractTableModel;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // The columns, one heading and one alignment each. The rows keep their
    // texts in the columns that remain.
    void set_columns(const QStringList& headings, const QList<Qt::Alignment>& alignments);
    QString heading(int column) const;
    void set_heading(int column, const QString& text);

    // A cell outside the table reads as empty, and setting it does nothing.
    QString text(int row, int column) const;
    void set_text(int row, int column, const QString& text);

    // Adds empty rows at the end, or removes the last ones.
    void set_row_count(int rows);
    // Every row at once, as one reset: the views start afresh, with no
    // current row. The rows are shared with the caller's list, not copied.
    void set_rows(const QList<QStringList>& rows);
    void remove_row(int row);
    // Empties every cell and every heading; the rows stay.
    void clear_texts();

private:
    // Drops the texts past the last column, so that a column added later
    // starts empty.
    void trim_rows();

    QStringList headings_;
    QList<Qt::Alignment> alignments_;
    QList<QStringList> rows_;
};

}  // namespace mantivo::ui
