#include "ui/grid.h"

#include <QFontMetrics>
#include <QHash>
#include <QHeaderView>
#include <QKeyEvent>
#include <QSignalBlocker>
#include <QStyle>
#include <QtMath>
#include <algorithm>
#include <array>
#include <iterator>
#include <string>

namespace mantivo::ui {

namespace {

// A data cell that takes its column's alignment without storing it: each
// value an item stores is one more QVariant set, and told to the table,
// for each of a 1500-row log's 6000 cells. An alignment set on the cell
// later still wins.
class GridCell final : public QTableWidgetItem {
public:
    GridCell(const QString& text, Qt::Alignment alignment)
        : QTableWidgetItem(text, QTableWidgetItem::UserType), alignment_(alignment) {}

    QVariant data(int role) const override {
        QVariant value = QTableWidgetItem::data(role);
        if (role == Qt::TextAlignmentRole && !value.isValid() && alignment_ != Qt::Alignment()) {
            return QVariant(int(alignment_));
        }
        return value;
    }

    QTableWidgetItem* clone() const override { return new GridCell(*this); }

private:
    Qt::Alignment alignment_;
};

}  // namespace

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
    return new GridCell(text, column < alignments_.size() ? alignments_[column] : Qt::Alignment());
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

namespace {

// The characters of numbers and dates: digits and their marks.
constexpr char16_t kNumberMarks[] = u"0123456789,./:- ";

// The widths of texts in one face. A text of numbers and dates is measured
// by adding its characters' advances, where the face sets every pair of those
// characters side by side at the sum of their advances (no kerning between
// them), which is checked once per face; any other text is laid out.
// Laying out each cell of a 1500-row log took most of its window's opening.
class TextWidths {
public:
    explicit TextWidths(const QFont& font) : metrics_(font) {
        const QString key = font.key();
        auto known = sums_add_up_.constFind(key);
        for (const char16_t mark : kNumberMarks) {
            if (mark != 0) {
                advance_[mark] = metrics_.horizontalAdvance(QChar(mark));
            }
        }
        if (known == sums_add_up_.constEnd()) {
            known = sums_add_up_.insert(key, pairs_add_up());
        }
        sums_add_up_here_ = *known;
    }

    qreal width(const QString& text) const {
        if (sums_add_up_here_) {
            qreal sum = 0;
            bool marks_only = true;
            for (const QChar ch : text) {
                if (ch.unicode() >= 128 || !is_mark(ch.unicode())) {
                    marks_only = false;
                    break;
                }
                sum += advance_[ch.unicode()];
            }
            if (marks_only) {
                return sum;
            }
        }
        return metrics_.horizontalAdvance(text);
    }

private:
    static bool is_mark(char16_t ch) {
        return std::char_traits<char16_t>::find(kNumberMarks, std::size(kNumberMarks) - 1, ch) !=
               nullptr;
    }

    bool pairs_add_up() const {
        for (const char16_t first : kNumberMarks) {
            if (first == 0) {
                continue;
            }
            if (metrics_.horizontalAdvance(QString(QChar(first))) != advance_[first]) {
                return false;
            }
            for (const char16_t second : kNumberMarks) {
                const QChar pair[2] = {QChar(first), QChar(second)};
                if (second != 0 && metrics_.horizontalAdvance(QString(pair, 2)) !=
                                       advance_[first] + advance_[second]) {
                    return false;
                }
            }
        }
        return true;
    }

    QFontMetricsF metrics_;
    std::array<qreal, 128> advance_{};
    bool sums_add_up_here_ = false;
    // Per face (QFont::key()), whether its number texts' widths are sums.
    static inline QHash<QString, bool> sums_add_up_;
};

}  // namespace

void Grid::fit_columns_to_contents() {
    ensurePolished();
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    const TextWidths widths(option.font);
    // The margin the style keeps at each side of a cell's text.
    const int margin = style()->pixelMetric(QStyle::PM_FocusFrameHMargin, &option, this) + 1;
    QHeaderView* header = horizontalHeader();
    for (int c = 0; c < columnCount(); ++c) {
        if (isColumnHidden(c)) {
            continue;
        }
        bool any_cell = false;
        qreal widest = 0;
        for (int r = 0; r < rowCount(); ++r) {
            const QTableWidgetItem* cell = isRowHidden(r) ? nullptr : item(r, c);
            if (cell) {
                any_cell = true;
                widest = std::max(widest, widths.width(cell->text()));
            }
        }
        int cells = any_cell ? qCeil(widest) + 2 * margin : 0;
        if (showGrid()) {
            cells += 1;  // the grid line
        }
        const int size = std::clamp(std::max(cells, header->sectionSizeHint(c)),
                                    header->minimumSectionSize(), header->maximumSectionSize());
        header->resizeSection(c, size);
    }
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
