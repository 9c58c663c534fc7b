// The grid: header row from a format text, rows, cells, current row.
#include <QHeaderView>
#include <QtTest>

#include "gui_support.h"
#include "ui/grid.h"

using mantivo::ui::Grid;

class TestGrid : public QObject {
    Q_OBJECT

private slots:
    void format_sets_headings_and_widths() {
        Grid grid;
        grid.set_format(QStringLiteral("<DATE        |<MILEAGE  |<GALLONS|<MPG   "));
        QCOMPARE(grid.columnCount(), 4);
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

    void click_reports_the_data_row() {
        Grid grid;
        grid.set_format(QStringLiteral("<A     |<B     "));
        grid.set_rows(3);
        grid.set_text(2, 0, QStringLiteral("x"));
        grid.resize(300, 200);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        int clicked = -1;
        connect(&grid, &Grid::row_clicked, [&](int row) { clicked = row; });
        const QRect cell = grid.visualItemRect(grid.item(1, 0));
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
        QCOMPARE(clicked, 2);
        QCOMPARE(grid.current_row(), 2);
    }
};

QTEST_MAIN(TestGrid)
#include "tst_grid.moc"
