/*
 * Keeps a grid's headings, one alignment per column, and rows of texts, and serves them to views
 * through the table-model overrides. Each change is wrapped in the matching begin/end insert,
 * remove or reset pair, or announced afterwards with headerDataChanged or dataChanged. A row may
 * hold fewer texts than there are columns, and a missing cell reads as an empty string through
 * QList::value.
 */
#include "ui/grid_model.h"

#include <algorithm>

namespace mantivo::ui {

int GridModel::rowCount(const QModelIndex& parent) const {
    // Only the root has rows; a valid parent is a cell, and cells have no children.
    return parent.isValid() ? 0 : int(rows_.size());
}

int GridModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(headings_.size());
}

QVariant GridModel::data(const QModelIndex& index, int role) const {
    // checkIndex also rejects an index from another model or one past the current counts, so
    // alignments_ and rows_ are never read out of range.
    if (!index.isValid() || !checkIndex(index)) {
        return QVariant();
    }
    switch (role) {
        case Qt::DisplayRole:
        case Qt::EditRole:
            return text(index.row(), index.column());
        case Qt::TextAlignmentRole:
            // The alignment is the column's, the same in every row.
            return int(alignments_[index.column()]);
        default:
            return QVariant();
    }
}

QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= columnCount()) {
        // Vertical headers and out-of-range sections get the base class's default.
        return QAbstractTableModel::headerData(section, orientation, role);
    }
    switch (role) {
        case Qt::DisplayRole:
        case Qt::EditRole:
            return headings_[section];
        case Qt::TextAlignmentRole:
            return int(alignments_[section]);
        default:
            return QVariant();
    }
}

Qt::ItemFlags GridModel::flags(const QModelIndex& index) const {
    if (!index.isValid() || !checkIndex(index)) {
        return Qt::NoItemFlags;
    }
    // There is no editable flag: cells can be selected, but not edited in the view.
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemNeverHasChildren;
}

void GridModel::set_columns(const QStringList& headings, const QList<Qt::Alignment>& alignments) {
    Q_ASSERT(headings.size() == alignments.size());
    const int before = columnCount();
    const int after = int(headings.size());
    const int kept = std::min(before, after);
    // Alignments are compared only over the columns both sets share; going from 3 columns to 5,
    // for example, compares the first 3. kept is within both lists' sizes, as QList::first needs.
    const bool realigned = alignments_.first(kept) != alignments.first(kept);
    if (after > before) {
        // Only the new indexes are inserted: going from 3 columns to 5 inserts columns 3 and 4.
        beginInsertColumns(QModelIndex(), before, after - 1);
        headings_ = headings;
        alignments_ = alignments;
        endInsertColumns();
    } else if (after < before) {
        beginRemoveColumns(QModelIndex(), after, before - 1);
        headings_ = headings;
        alignments_ = alignments;
        // Rows are trimmed inside the remove bracket, so when views learn the columns are gone, no
        // row still holds their texts.
        trim_rows();
        endRemoveColumns();
    } else if (headings_ == headings && alignments_ == alignments) {
        return;  // the same columns: nothing to tell
    } else {
        headings_ = headings;
        alignments_ = alignments;
    }
    // Headings are announced for every column, since the kept columns' headings may have changed
    // too.
    if (after > 0) {
        emit headerDataChanged(Qt::Horizontal, 0, after - 1);
    }
    if (realigned && !rows_.isEmpty()) {
        // Only the kept columns get an alignment dataChanged; added or removed columns were
        // already announced by the insert or remove.
        emit dataChanged(index(0, 0), index(rowCount() - 1, kept - 1), {Qt::TextAlignmentRole});
    }
}

QString GridModel::heading(int column) const {
    return headings_.value(column);
}

void GridModel::set_heading(int column, const QString& text) {
    if (column < 0 || column >= columnCount() || headings_[column] == text) {
        return;
    }
    headings_[column] = text;
    emit headerDataChanged(Qt::Horizontal, column, column);
}

QString GridModel::text(int row, int column) const {
    if (row < 0 || row >= rowCount() || column < 0 || column >= columnCount()) {
        return QString();
    }
    return rows_[row].value(column);
}

void GridModel::set_text(int row, int column, const QString& text) {
    if (row < 0 || row >= rowCount() || column < 0 || column >= columnCount() ||
        rows_[row].value(column) == text) {
        return;
    }
    QStringList& cells = rows_[row];
    if (cells.size() <= column) {
        // A short row grows with empty texts up to the column: setting column 4 of a row with 2
        // texts makes it 5 texts long.
        cells.resize(column + 1);
    }
    cells[column] = text;
    const QModelIndex cell = index(row, column);
    emit dataChanged(cell, cell, {Qt::DisplayRole, Qt::EditRole});
}

void GridModel::set_row_count(int rows) {
    const int before = rowCount();
    // A negative count is treated as zero.
    rows = std::max(0, rows);
    if (rows > before) {
        beginInsertRows(QModelIndex(), before, rows - 1);
        rows_.resize(rows);
        endInsertRows();
    } else if (rows < before) {
        beginRemoveRows(QModelIndex(), rows, before - 1);
        rows_.resize(rows);
        endRemoveRows();
    }
}

void GridModel::set_rows(const QList<QStringList>& rows) {
    beginResetModel();
    rows_ = rows;
    // trim_rows runs inside the reset, so views never see texts past the last column.
    trim_rows();
    endResetModel();
}

void GridModel::remove_row(int row) {
    if (row < 0 || row >= rowCount()) {
        return;
    }
    beginRemoveRows(QModelIndex(), row, row);
    rows_.removeAt(row);
    endRemoveRows();
}

void GridModel::clear_texts() {
    for (int r = 0; r < rowCount(); ++r) {
        // Only rows that hold texts are written to; an empty row is left untouched.
        if (!rows_.at(r).isEmpty()) {
            rows_[r].clear();
        }
    }
    // Without columns there is nothing to announce, though the rows were still emptied above.
    if (columnCount() == 0) {
        return;
    }
    headings_.fill(QString());
    emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
    if (!rows_.isEmpty()) {
        // One dataChanged covers every cell instead of one per cleared cell.
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1),
                         {Qt::DisplayRole, Qt::EditRole});
    }
}

void GridModel::trim_rows() {
    const int columns = columnCount();
    for (int r = 0; r < rowCount(); ++r) {
        // Read first: a row that fits is not detached from the caller's list.
        if (rows_.at(r).size() > columns) {
            rows_[r].resize(columns);
        }
    }
}

}  // namespace mantivo::ui
