#include "ui/grid.h"

#include <QFontMetrics>
#include <QHash>
#include <QHeaderView>
#include <QKeyEvent>
#include <QStyle>
#include <QtMath>
#include <algorithm>
#include <array>
#include <iterator>
#include <string>

#include "ui/grid_model.h"

namespace mantivo::ui {

Grid::Grid(QWidget* parent) : QTableView(parent), cells_(new GridModel(this)) {
    setModel(cells_);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // Tab leaves the grid, as from any other control, rather than walking the
    // cells: otherwise the buttons cannot be reached from the keyboard.
    setTabKeyNavigation(false);
    verticalHeader()->setVisible(false);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    horizontalHeader()->setHighlightSections(false);
    connect(this, &QAbstractItemView::clicked, this,
            [this](const QModelIndex& cell) { emit row_clicked(cell.row() + 1); });
}

void Grid::set_format(const QString& format) {
    format_ = format;
    const QStringList columns = format.split(QLatin1Char('|'));
    QStringList headings;
    QList<Qt::Alignment> alignments;
    for (QString heading : columns) {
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
        headings.append(heading.trimmed());
        alignments.append(align | Qt::AlignVCenter);
    }
    cells_->set_columns(headings, alignments);
    const int char_width = fontMetrics().horizontalAdvance(QLatin1Char('0'));
    for (int c = 0; c < columns.size(); ++c) {
        setColumnWidth(c, char_width * static_cast<int>(columns[c].size()) + 6);
    }
}

int Grid::rows() const {
    return cells_->rowCount() + 1;
}

void Grid::set_rows(int rows) {
    cells_->set_row_count(rows - 1);
}

QString Grid::text(int row, int column) const {
    return row == 0 ? cells_->heading(column) : cells_->text(row - 1, column);
}

void Grid::set_text(int row, int column, const QString& text) {
    if (row == 0) {
        cells_->set_heading(column, text);
    } else {
        cells_->set_text(row - 1, column, text);
    }
}

void Grid::set_data_rows(const QList<QStringList>& data) {
    cells_->set_rows(data);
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
    for (int c = 0; c < cells_->columnCount(); ++c) {
        if (isColumnHidden(c)) {
            continue;
        }
        bool any_cell = false;
        qreal widest = 0;
        for (int r = 0; r < cells_->rowCount(); ++r) {
            if (!isRowHidden(r)) {
                any_cell = true;
                widest = std::max(widest, widths.width(cells_->text(r, c)));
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
    return currentIndex().isValid() ? currentIndex().row() + 1 : 1;
}

QModelIndex Grid::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) {
    // Until the user chooses a row, row 1 is the current one (current_row()),
    // so the first arrow key moves on from it instead of only marking a cell.
    const bool row_move =
        action == MoveUp || action == MoveDown || action == MovePageUp || action == MovePageDown;
    if (row_move && !currentIndex().isValid() && cells_->rowCount() > 0 &&
        cells_->columnCount() > 0) {
        selectionModel()->setCurrentIndex(cells_->index(0, 0), QItemSelectionModel::NoUpdate);
    }
    return QTableView::moveCursor(action, modifiers);
}

void Grid::keyPressEvent(QKeyEvent* event) {
    const QModelIndex before = currentIndex();
    QTableView::keyPressEvent(event);
    const QModelIndex after = currentIndex();
    if (after.isValid() && after.row() != before.row()) {
        emit row_clicked(after.row() + 1);
    }
}

void Grid::clear_cells() {
    cells_->clear_texts();
}

void Grid::remove_row(int row) {
    if (row >= 1) {
        cells_->remove_row(row - 1);
    }
}

}  // namespace mantivo::ui
