#include "ui/grid.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QKeyEvent>
#include <QSignalBlocker>

namespace mantivo::ui {

Grid::Grid(QWidget* parent) : QTableWidget(parent) {
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // Tab leaves the grid, as from any other control, rather than walking the
    // cells: otherwise the buttons cannot be reached from the keyboard.
    setTabKeyNavigation(false);
    verticalHeader()->setVisible(false);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    horizontalHeader()->setHighlightSections(false);
    connect(this, &QTableWidget::cellClicked, this,
            [this](int row, int) { emit row_clicked(row + 1); });
}

void Grid::set_format(const QString& format) {
    format_ = format;
    const QStringList columns = format.split(QLatin1Char('|'));
    setColumnCount(static_cast<int>(columns.size()));
    alignments_.clear();
    const int char_width = fontMetrics().horizontalAdvance(QLatin1Char('0'));
    for (int c = 0; c < columns.size(); ++c) {
        QString heading = columns[c];
        Qt::Alignment align = Qt::AlignLeft;
        if (heading.startsWith(QLatin1Char('<'))) {
            heading.remove(0, 1);
        } else if (heading.startsWith(QLatin1Char('>'))) {
            heading.remove(0, 1);
            align = Qt::AlignRight;
        } else if (heading.startsWith(QLatin1Char('^'))) {
            heading.remove(0, 1);
            align = Qt::AlignHCenter;
        }
        alignments_.append(align | Qt::AlignVCenter);
        auto* item = new QTableWidgetItem(heading.trimmed());
        item->setTextAlignment(align | Qt::AlignVCenter);
        setHorizontalHeaderItem(c, item);
        setColumnWidth(c, char_width * static_cast<int>(columns[c].size()) + 6);
    }
}

void Grid::set_rows(int rows) {
    setRowCount(qMax(0, rows - 1));
}

QString Grid::text(int row, int column) const {
    if (row == 0) {
        const QTableWidgetItem* h = horizontalHeaderItem(column);
        return h ? h->text() : QString();
    }
    const QTableWidgetItem* cell = item(row - 1, column);
    return cell ? cell->text() : QString();
}

void Grid::set_text(int row, int column, const QString& text) {
    if (row == 0) {
        if (QTableWidgetItem* h = horizontalHeaderItem(column)) {
            h->setText(text);
        }
        return;
    }
    if (QTableWidgetItem* cell = item(row - 1, column)) {
        cell->setText(text);
    } else {
        setItem(row - 1, column, new_cell(column, text));
    }
}

QTableWidgetItem* Grid::new_cell(int column, const QString& text) const {
    auto* cell = new QTableWidgetItem(text);
    if (column < alignments_.size()) {
        cell->setTextAlignment(alignments_[column]);
    }
    return cell;
}

void Grid::set_data_rows(const QList<QStringList>& data) {
    set_rows(int(data.size()) + 1);
    {
        // Every cell changes: the model stays quiet meanwhile, and the table
        // is drawn afresh once at the end.
        const QSignalBlocker quiet(model());
        for (int r = 0; r < int(data.size()); ++r) {
            for (int c = 0; c < columnCount(); ++c) {
                const QString text = c < data[r].size() ? data[r][c] : QString();
                if (QTableWidgetItem* cell = item(r, c)) {
                    cell->setText(text);
                } else {
                    setItem(r, c, new_cell(c, text));
                }
            }
        }
    }
    viewport()->update();
}

int Grid::current_row() const {
    return currentRow() < 0 ? 1 : currentRow() + 1;
}

QModelIndex Grid::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) {
    // Until the user chooses a row, row 1 is the current one (current_row()),
    // so the first arrow key moves on from it instead of only marking a cell.
    const bool row_move =
        action == MoveUp || action == MoveDown || action == MovePageUp || action == MovePageDown;
    if (row_move && !currentIndex().isValid() && rowCount() > 0 && columnCount() > 0) {
        selectionModel()->setCurrentIndex(model()->index(0, 0), QItemSelectionModel::NoUpdate);
    }
    return QTableWidget::moveCursor(action, modifiers);
}

void Grid::keyPressEvent(QKeyEvent* event) {
    const int before = currentRow();
    QTableWidget::keyPressEvent(event);
    if (currentRow() >= 0 && currentRow() != before) {
        emit row_clicked(currentRow() + 1);
    }
}

void Grid::clear_cells() {
    for (int r = 0; r < rowCount(); ++r) {
        for (int c = 0; c < columnCount(); ++c) {
            if (QTableWidgetItem* cell = item(r, c)) {
                cell->setText(QString());
            }
        }
    }
    for (int c = 0; c < columnCount(); ++c) {
        if (QTableWidgetItem* h = horizontalHeaderItem(c)) {
            h->setText(QString());
        }
    }
}

void Grid::remove_row(int row) {
    if (row >= 1) {
        removeRow(row - 1);
    }
}

}  // namespace mantivo::ui
