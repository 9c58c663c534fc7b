// The grid: header row from a format text, rows, cells, current row.
#include <QHeaderView>
#include <QtTest>

#include "gui_support.h"
#include "ui/grid.h"

using mantivo::ui::Grid;

namespace {

// Counts the paint events of the object it filters.
class PaintCounter : public QObject {
public:
    int count = 0;
    bool eventFilter(QObject*, QEvent* event) override {
        count += event->type() == QEvent::Paint ? 1 : 0;
        return false;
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
        QCOMPARE(grid.item(0, 1)->textAlignment(), int(Qt::AlignRight | Qt::AlignVCenter));
        QCOMPARE(grid.item(1, 2)->textAlignment(), int(Qt::AlignHCenter | Qt::AlignVCenter));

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

    void click_reports_the_data_row() {
        Grid grid;
        show_grid(grid, QStringLiteral("<A     |<B     "), 3);
        grid.set_text(2, 0, QStringLiteral("x"));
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
