// The grid: header row from a format text, rows, cells, current row, and the
// model under it, which tells every change to its selection and to proxies.
#include <QAbstractItemModelTester>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QVBoxLayout>
#include <QtTest>

#include "gui_support.h"
#include "ui/grid.h"

using mantivo::test::PaintCounter;
using mantivo::ui::Grid;

namespace {

// A change made to a grid of three columns and three data rows, "r1c0"...
using GridChange = void (*)(Grid&);

void three_by_three(Grid& grid) {
    grid.set_format(QStringLiteral("<A     |>B     |^C     "));
    grid.set_data_rows({{"r1c0", "r1c1", "r1c2"}, {"r2c0", "r2c1", "r2c2"}, {"r3c0"}});
}

// The data rows shown as selected, numbered as the grid numbers them.
QList<int> selected_rows(const Grid& grid) {
    QList<int> rows;
    for (const QModelIndex& row : grid.selectionModel()->selectedRows()) {
        rows.append(row.row() + 1);
    }
    return rows;
}

// A box, a grid of four data rows and a button, in this tab order.
struct KeyboardWindow {
    QWidget window;
    QLineEdit* before = new QLineEdit(&window);
    Grid* grid = new Grid(&window);
    QPushButton* after = new QPushButton(QStringLiteral("OK"), &window);

    KeyboardWindow() {
        before->setObjectName(QStringLiteral("before"));
        after->setObjectName(QStringLiteral("after"));
        grid->set_format(QStringLiteral("<A     |<B     |<C     "));
        grid->set_rows(5);
        for (int r = 1; r <= 4; ++r) {
            grid->set_text(r, 0, QString::number(r));
        }
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(before);
        layout->addWidget(grid);
        layout->addWidget(after);
    }

    bool show_active() {
        window.show();
        window.activateWindow();
        return QTest::qWaitForWindowActive(&window);
    }
};

}  // namespace

class TestGrid : public QObject {
    Q_OBJECT

private:
    // The grid with its columns and rows, on screen.
    static void show_grid(Grid& grid, const QString& format, int rows) {
        grid.set_format(format);
        grid.set_rows(rows);
        grid.resize(300, 200);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
    }

private slots:
    void format_sets_headings_and_widths() {
        Grid grid;
        grid.set_format(QStringLiteral("<DATE        |<MILEAGE  |<GALLONS|<MPG   "));
        QCOMPARE(grid.model()->columnCount(), 4);
        QCOMPARE(grid.text(0, 0), QStringLiteral("DATE"));
        QCOMPARE(grid.text(0, 3), QStringLiteral("MPG"));
        // Widths follow the length of each column's text.
        QVERIFY(grid.columnWidth(0) > grid.columnWidth(2));
        QVERIFY(grid.columnWidth(2) > grid.columnWidth(3) - 1);
    }

    void rows_cells_and_removal() {
        Grid grid;
        grid.set_format(QStringLiteral("<A|<B"));
        grid.set_rows(4);
        QCOMPARE(grid.rows(), 4);
        for (int r = 1; r <= 3; ++r) {
            grid.set_text(r, 0, QString::number(r));
        }
        grid.remove_row(2);
        QCOMPARE(grid.rows(), 3);
        QCOMPARE(grid.text(1, 0), QStringLiteral("1"));
        QCOMPARE(grid.text(2, 0), QStringLiteral("3"));
        grid.clear_cells();
        QCOMPARE(grid.text(1, 0), QString());
        QCOMPARE(grid.text(0, 0), QString());
        QCOMPARE(grid.rows(), 3);
    }

    void data_rows_at_once() {
        Grid grid;
        show_grid(grid, QStringLiteral("<A     |>B     |^C"), 5);
        grid.set_text(4, 2, QStringLiteral("old"));

        grid.set_data_rows({{QStringLiteral("a1"), QStringLiteral("b1"), QStringLiteral("c1")},
                            {QStringLiteral("a2")}});
        QCOMPARE(grid.rows(), 3);
        QCOMPARE(grid.text(1, 0), QStringLiteral("a1"));
        QCOMPARE(grid.text(1, 2), QStringLiteral("c1"));
        QCOMPARE(grid.text(2, 0), QStringLiteral("a2"));
        // Columns past a row's texts are empty; headings stay.
        QCOMPARE(grid.text(2, 1), QString());
        QCOMPARE(grid.text(0, 1), QStringLiteral("B"));
        // Every cell takes its column's alignment.
        const auto alignment = [&grid](int row, int column) {
            return grid.model()->index(row, column).data(Qt::TextAlignmentRole).toInt();
        };
        QCOMPARE(alignment(0, 1), int(Qt::AlignRight | Qt::AlignVCenter));
        QCOMPARE(alignment(1, 2), int(Qt::AlignHCenter | Qt::AlignVCenter));

        // A second fill replaces the texts, and the table is drawn again.
        // The first fill's drawing (and the view's delayed layout) done first.
        QTest::qWait(100);
        PaintCounter paints;
        grid.viewport()->installEventFilter(&paints);
        grid.set_data_rows({{QStringLiteral("new")}, {QStringLiteral("x"), QStringLiteral("y")}});
        QCOMPARE(grid.text(1, 0), QStringLiteral("new"));
        QCOMPARE(grid.text(1, 1), QString());
        QCOMPARE(grid.text(2, 1), QStringLiteral("y"));
        QTRY_VERIFY(paints.count > 0);
    }

    // The fit gives each column the width the table's own fit gives, for
    // tables it reads whole: one to a thousand rows, cells of every kind the
    // windows show, empty ones among them, and headings wider than the cells.
    void fit_matches_the_tables_own_data() {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QList<QStringList>>("rows");
        QTest::addColumn<bool>("grid_lines");
        QTest::addColumn<qreal>("points");  // the table's face size; 0 keeps the default
        const QList<QStringList> fuel{{"1/2/2024", "123,456", "12.345", "28.7"},
                                      {"12/31/2029", "9", "0.5", ""},
                                      {"", "", "", "1,234.5"}};
        QList<QStringList> thousand;
        for (int r = 0; r < 1000; ++r) {
            thousand.append({QString::number(r * 137), QStringLiteral("%1/1/20%2")
                                                           .arg(r % 12 + 1)
                                                           .arg(r % 100, 2, 10, QLatin1Char('0'))});
        }
        QTest::newRow("fuel cells") << "<DATE|<MILEAGE|<GALLONS|<MPG" << fuel << true << 0.0;
        QTest::newRow("fuel cells, small face")
            << "<DATE|<MILEAGE|<GALLONS|<MPG" << fuel << true << 7.2;
        QTest::newRow("fuel cells, large face")
            << "<DATE|<MILEAGE|<GALLONS|<MPG" << fuel << true << 13.5;
        QTest::newRow("words beside numbers")
            << "<DATE|<TEXT"
            << QList<QStringList>{{"1/1/2024", "Oil, filter & wipers"}, {"N/A", "Tyres"}} << true
            << 0.0;
        QTest::newRow("no grid lines") << "<DATE|<MILEAGE|<GALLONS|<MPG" << fuel << false << 0.0;
        QTest::newRow("headings wider than cells")
            << ">A LONG HEADING|^ANOTHER ONE" << QList<QStringList>{{"1", "2"}} << true << 0.0;
        QTest::newRow("one row of empty cells") << "<A|<B" << QList<QStringList>{{}} << true << 0.0;
        QTest::newRow("no rows") << "<A|<B" << QList<QStringList>{} << true << 0.0;
        QTest::newRow("a thousand rows") << "<ONE|<TWO" << thousand << true << 0.0;
    }

    void fit_matches_the_tables_own() {
        QFETCH(QString, format);
        QFETCH(QList<QStringList>, rows);
        QFETCH(bool, grid_lines);
        QFETCH(qreal, points);
        Grid ours;
        Grid qts;
        for (Grid* grid : {&ours, &qts}) {
            if (points > 0) {
                QFont face = grid->font();
                face.setPointSizeF(points);
                grid->setFont(face);
            }
            grid->setShowGrid(grid_lines);
            grid->set_format(format);
            grid->set_data_rows(rows);
        }
        ours.fit_columns_to_contents();
        qts.resizeColumnsToContents();
        for (int c = 0; c < ours.model()->columnCount(); ++c) {
            QCOMPARE(ours.columnWidth(c), qts.columnWidth(c));
        }
    }

    // A cell wider than the rest past the thousandth row still fits: the
    // table's own fit reads only the first thousand rows of a hidden table.
    void fit_reads_every_row() {
        Grid grid;
        grid.set_format(QStringLiteral("<MILEAGE"));
        QList<QStringList> rows(1500, QStringList{QStringLiteral("99,999")});
        rows[1400] = QStringList{QStringLiteral("100,000,000")};
        grid.set_data_rows(rows);
        grid.fit_columns_to_contents();
        const QModelIndex wide = grid.model()->index(1400, 0);
        QStyleOptionViewItem option;
        option.initFrom(&grid);
        option.font = grid.font();
        const int needed = grid.itemDelegateForIndex(wide)->sizeHint(option, wide).width();
        QVERIFY2(grid.columnWidth(0) >= needed,
                 qPrintable(QStringLiteral("%1 < %2").arg(grid.columnWidth(0)).arg(needed)));
        grid.resizeColumnsToContents();
        QVERIFY(grid.columnWidth(0) < needed);  // what the table's own fit gave
    }

    void click_reports_the_data_row() {
        Grid grid;
        show_grid(grid, QStringLiteral("<A     |<B     "), 3);
        grid.set_text(2, 0, QStringLiteral("x"));
        int clicked = -1;
        connect(&grid, &Grid::row_clicked, [&](int row) { clicked = row; });
        const QRect cell = grid.visualRect(grid.model()->index(1, 0));
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
        QCOMPARE(clicked, 2);
        QCOMPARE(grid.current_row(), 2);
    }

    // Tab and Shift+Tab leave the grid for the next and previous control,
    // wherever the current cell is.
    void tab_leaves_the_grid_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("column");  // the current cell's column first
        QTest::addColumn<QString>("focused");
        QTest::newRow("Tab from the first column") << int(Qt::Key_Tab) << 0 << "after";
        QTest::newRow("Tab from the middle column") << int(Qt::Key_Tab) << 1 << "after";
        QTest::newRow("Shift+Tab from the last column") << int(Qt::Key_Backtab) << 2 << "before";
        QTest::newRow("Shift+Tab from the first column") << int(Qt::Key_Backtab) << 0 << "before";
    }

    void tab_leaves_the_grid() {
        QFETCH(int, key);
        QFETCH(int, column);
        QFETCH(QString, focused);
        KeyboardWindow window;
        QVERIFY(window.show_active());
        window.grid->setCurrentIndex(window.grid->model()->index(1, column));
        window.grid->setFocus(Qt::TabFocusReason);
        QTest::keyClick(window.grid, Qt::Key(key));
        QVERIFY(QApplication::focusWidget());
        QCOMPARE(QApplication::focusWidget()->objectName(), focused);
        QCOMPARE(window.grid->current_row(), 2);  // the row stays where it was
    }

    // The arrow keys move the current row from the first press, also when the
    // grid was reached with Tab and no row was chosen yet; each move is the
    // user's choice of a row, as a click is.
    void arrows_move_the_row_from_the_first_press_data() {
        QTest::addColumn<QList<int>>("keys");
        QTest::addColumn<int>("row");
        QTest::addColumn<QList<int>>("chosen");
        using Keys = QList<int>;
        QTest::newRow("Down") << Keys{Qt::Key_Down} << 2 << Keys{2};
        QTest::newRow("Down, Down, Up")
            << Keys{Qt::Key_Down, Qt::Key_Down, Qt::Key_Up} << 2 << Keys{2, 3, 2};
        QTest::newRow("Up at the top stays") << Keys{Qt::Key_Up} << 1 << Keys{};
        QTest::newRow("Down stops at the last row")
            << Keys{Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down} << 4 << Keys{2, 3, 4};
    }

    void arrows_move_the_row_from_the_first_press() {
        QFETCH(QList<int>, keys);
        QFETCH(int, row);
        QFETCH(QList<int>, chosen);
        KeyboardWindow window;
        QVERIFY(window.show_active());
        QList<int> rows;
        connect(window.grid, &Grid::row_clicked, [&rows](int r) { rows.append(r); });
        // Reached from the box before it, as a keyboard user does.
        window.before->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(window.before, Qt::Key_Tab);
        QVERIFY(window.grid->hasFocus());
        QCOMPARE(window.grid->current_row(), 1);
        for (const int key : keys) {
            QTest::keyClick(window.grid, Qt::Key(key));
        }
        QCOMPARE(window.grid->current_row(), row);
        QCOMPARE(rows, chosen);
        if (!chosen.isEmpty()) {
            // The row moved to is the one shown as selected.
            const QModelIndexList selected = window.grid->selectionModel()->selectedRows();
            QCOMPARE(selected.size(), 1);
            QCOMPARE(selected.first().row() + 1, row);
        }
    }

    // Each change goes out as its own signal of the model, over the cells it
    // touched; only a fill of every row is a reset. The model tester checks
    // the model against what it told after each.
    void the_model_tells_every_change_data() {
        QTest::addColumn<GridChange>("change");
        QTest::addColumn<QByteArray>("signal");
        // The signal's range: first and last row or column (or section), and
        // for dataChanged the top-left and bottom-right cells' rows and columns.
        QTest::addColumn<QList<int>>("range");
        using Range = QList<int>;
        const QByteArray inserted = SIGNAL(rowsInserted(QModelIndex, int, int));
        const QByteArray removed = SIGNAL(rowsRemoved(QModelIndex, int, int));
        const QByteArray changed = SIGNAL(dataChanged(QModelIndex, QModelIndex, QList<int>));
        const QByteArray heading = SIGNAL(headerDataChanged(Qt::Orientation, int, int));
        QTest::newRow("every row set") << GridChange([](Grid& g) { g.set_data_rows({{"x"}}); })
                                       << QByteArray(SIGNAL(modelReset())) << Range{};
        QTest::newRow("rows added")
            << GridChange([](Grid& g) { g.set_rows(6); }) << inserted << Range{3, 4};
        QTest::newRow("last rows cut")
            << GridChange([](Grid& g) { g.set_rows(2); }) << removed << Range{1, 2};
        QTest::newRow("a row removed")
            << GridChange([](Grid& g) { g.remove_row(2); }) << removed << Range{1, 1};
        QTest::newRow("a cell set")
            << GridChange([](Grid& g) { g.set_text(2, 1, "x"); }) << changed << Range{1, 1, 1, 1};
        QTest::newRow("a cell past its row's texts set")
            << GridChange([](Grid& g) { g.set_text(3, 2, "x"); }) << changed << Range{2, 2, 2, 2};
        QTest::newRow("every cell cleared")
            << GridChange([](Grid& g) { g.clear_cells(); }) << changed << Range{0, 0, 2, 2};
        QTest::newRow("every heading cleared")
            << GridChange([](Grid& g) { g.clear_cells(); }) << heading << Range{0, 2};
        QTest::newRow("a heading set")
            << GridChange([](Grid& g) { g.set_text(0, 2, "Z"); }) << heading << Range{2, 2};
        QTest::newRow("a column added")
            << GridChange([](Grid& g) { g.set_format("<A     |>B     |^C     |<D"); })
            << QByteArray(SIGNAL(columnsInserted(QModelIndex, int, int))) << Range{3, 3};
        QTest::newRow("a column dropped")
            << GridChange([](Grid& g) { g.set_format("<A     |>B     "); })
            << QByteArray(SIGNAL(columnsRemoved(QModelIndex, int, int))) << Range{2, 2};
        QTest::newRow("headings renamed")
            << GridChange([](Grid& g) { g.set_format("<X     |>B     |^C     "); }) << heading
            << Range{0, 2};
        QTest::newRow("a column realigned")
            << GridChange([](Grid& g) { g.set_format("<A     |<B     |^C     "); }) << changed
            << Range{0, 0, 2, 2};
    }

    void the_model_tells_every_change() {
        QFETCH(GridChange, change);
        QFETCH(QByteArray, signal);
        QFETCH(QList<int>, range);
        Grid grid;
        three_by_three(grid);
        QAbstractItemModelTester tester(grid.model(),
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        QSignalSpy told(grid.model(), signal.constData());
        QSignalSpy resets(grid.model(), &QAbstractItemModel::modelReset);
        change(grid);
        QCOMPARE(told.count(), 1);
        const QList<QVariant> arguments = told.first();
        QList<int> seen;
        if (signal.contains("dataChanged")) {
            const auto top_left = arguments[0].value<QModelIndex>();
            const auto bottom_right = arguments[1].value<QModelIndex>();
            seen = {top_left.row(), top_left.column(), bottom_right.row(), bottom_right.column()};
        } else if (arguments.size() == 3) {
            seen = {arguments[1].toInt(), arguments[2].toInt()};
        }
        QCOMPARE(seen, range);
        QCOMPARE(resets.count(), signal.contains("modelReset") ? 1 : 0);
    }

    // A row chosen through the selection model stays chosen through the
    // changes the maintenance log's refill makes (texts cleared, the format
    // set again, rows added, cells set) and moves with its row when one
    // above goes; a fill of every row starts afresh, as the fuel log's does.
    void the_chosen_row_through_changes_data() {
        QTest::addColumn<GridChange>("change");
        QTest::addColumn<int>("current");  // current_row() after the change
        QTest::addColumn<QList<int>>("selected");
        using Rows = QList<int>;
        QTest::newRow("a cell set")
            << GridChange([](Grid& g) { g.set_text(3, 0, "x"); }) << 2 << Rows{2};
        QTest::newRow("texts cleared")
            << GridChange([](Grid& g) { g.clear_cells(); }) << 2 << Rows{2};
        QTest::newRow("the format set again")
            << GridChange([](Grid& g) { g.set_format(g.format()); }) << 2 << Rows{2};
        QTest::newRow("rows added") << GridChange([](Grid& g) { g.set_rows(9); }) << 2 << Rows{2};
        QTest::newRow("the row above removed")
            << GridChange([](Grid& g) { g.remove_row(1); }) << 1 << Rows{1};
        QTest::newRow("a row below removed")
            << GridChange([](Grid& g) { g.remove_row(3); }) << 2 << Rows{2};
        QTest::newRow("every row set") << GridChange([](Grid& g) {
            g.set_data_rows({{"a"}, {"b"}, {"c"}});
        }) << 1 << Rows{};
    }

    void the_chosen_row_through_changes() {
        QFETCH(GridChange, change);
        QFETCH(int, current);
        QFETCH(QList<int>, selected);
        Grid grid;
        three_by_three(grid);
        grid.selectionModel()->setCurrentIndex(
            grid.model()->index(1, 0),
            QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        QCOMPARE(grid.current_row(), 2);
        change(grid);
        QCOMPARE(grid.current_row(), current);
        QCOMPARE(selected_rows(grid), selected);
    }

    // A proxy over the grid's model follows every kind of change: a cell set,
    // every row set, a row removed, the texts cleared.
    void a_proxy_sees_each_change() {
        Grid grid;
        three_by_three(grid);
        QSortFilterProxyModel only_x;
        only_x.setSourceModel(grid.model());
        only_x.setFilterKeyColumn(0);
        only_x.setFilterFixedString(QStringLiteral("x"));
        QCOMPARE(only_x.rowCount(), 0);
        grid.set_text(2, 0, QStringLiteral("x"));
        QCOMPARE(only_x.rowCount(), 1);
        QCOMPARE(only_x.index(0, 1).data().toString(), QStringLiteral("r2c1"));
        grid.set_data_rows({{"x", "1"}, {"y", "2"}, {"x", "3"}, {"x", "4"}});
        QCOMPARE(only_x.rowCount(), 3);
        grid.remove_row(3);
        QCOMPARE(only_x.rowCount(), 2);
        QCOMPARE(only_x.index(1, 1).data().toString(), QStringLiteral("4"));
        grid.clear_cells();
        QCOMPARE(only_x.rowCount(), 0);
    }
};

QTEST_MAIN(TestGrid)
#include "tst_grid.moc"
