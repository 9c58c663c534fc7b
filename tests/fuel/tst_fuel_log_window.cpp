// The fuel log window on fixture files: the grid and totals, the range
// checks of Refresh, the deletion and its rewritten file, the printed report
// through the recording printer, and the graph drawn on an image.
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QtTest>
#include <cmath>

#include "costs/cost_file.h"
#include "fuel/fuel_graph_view.h"
#include "fuel/fuel_log_logic.h"
#include "fuel/fuel_log_window.h"
#include "fuel_window_texts.h"
#include "result_checks.h"
#include "screen_fixture.h"
#include "status/main_screen.h"
#include "status_fixtures.h"
#include "store/input_checks.h"
#include "store/store_change.h"
#include "ui/grid.h"
#include "ui/printer.h"

using namespace mantivo;
using namespace mantivo::test;
using ui::MsgAnswer;

namespace {

// The log file name is the car file name "Blueedan", which open_window stores as the car's file,
// with ".gas" added; open_window writes the fixture log under this name.
const QString kGasFile = QStringLiteral("Blueedan.gas");
// A rule of 72 dashes. Each printed report has one under its heading and one above its totals
// line.
const QString kDashes(72, QLatin1Char('-'));

// The date is stored in OLE form. Gallons and MPG default to zero, which the grid shows as ".00",
// as the first row of the listing test expects.
GasEntry gas(QDate date, qint32 mileage, float gallons = 0, float mpg = 0) {
    return GasEntry{date_to_ole(date), mileage, gallons, mpg};
}

// Five entries in mileage order; 1800 miles on 52 gallons.
QList<GasEntry> five_entries() {
    return {gas(QDate(2024, 1, 5), 27000), gas(QDate(2024, 2, 10), 27300, 10, 30),
            gas(QDate(2024, 3, 15), 27600, 12, 25), gas(QDate(2024, 4, 20), 28200, 20, 30),
            gas(QDate(2024, 5, 25), 28800, 10, 60)};
}

// Grid row 0 is the header, so row 1 is the first entry. Only the four columns DATE, MILEAGE,
// GALLONS and MPG are read.
QStringList grid_row(ui::Grid* grid, int row) {
    QStringList cells;
    for (int c = 0; c < 4; ++c) {
        cells.append(grid->text(row, c));
    }
    return cells;
}

}  // namespace

// ScreenFixture is inherited privately. It supplies the work folder, the scripted message
// answerer, the screen registry and the shared state that every test below uses.
class TestFuelLogWindow : public QObject, private ScreenFixture {
    Q_OBJECT

private slots:
    void initTestCase() { init_gui_test_environment(); }
    void init() { start(); }
    void cleanup() {
        // The recorder is cleared before finish(). prints_the_range installs a recorder that lives
        // on its own stack, and it must not stay installed after that test returns.
        ui::set_report_recorder(nullptr);
        const QString problems = finish();
        // Any text that finish() returns, such as an unanswered or unexpected message, fails the
        // test that just ran.
        QVERIFY2(problems.isEmpty(), qPrintable(problems));
    }

    void lists_the_log_with_totals_and_graph() {
        auto* window = open_window(five_entries());
        QVERIFY(window);
        QCOMPARE(window->windowTitle(), QStringLiteral("Mantivo 2.0"));
        auto* grid = child<ui::Grid>(window, "grdfuel");
        QCOMPARE(grid->format(), QStringLiteral("<DATE        |<MILEAGE  |<GALLONS|<MPG   "));
        // There are six rows: the header plus the five entries.
        QCOMPARE(grid->rows(), 6);
        QCOMPARE(grid_row(grid, 1), (QStringList{"1/5/24", "27000", ".00", ".00"}));
        QCOMPARE(grid_row(grid, 5), (QStringList{"5/25/24", "28800", "10.00", "60.00"}));
        // The gallons total is 0 + 10 + 12 + 20 + 10 = 52.
        QCOMPARE(label(window, "lblgals"), QStringLiteral("52.00"));
        // The miles total is the last mileage minus the first: 28800 - 27000 = 1800.
        QCOMPARE(label(window, "lblmiles"), QStringLiteral("1800"));
        // The low end of the range opens at entry 2's date, not at the first entry's 1/5/24.
        QCOMPARE(child<QLineEdit>(window, "txtlorange")->text(), QStringLiteral("2/10/24"));
        QCOMPARE(child<QLineEdit>(window, "txthirange")->text(), QStringLiteral("5/25/24"));
        // The whole log: four points, the range MPG under the grid.
        QCOMPARE(window->graph().points, 4);
        // The range MPG is 1800 / 52 = 34.615, shown rounded as 34.62. The four points are entries
        // 2 to 5.
        QCOMPARE(label(window, "lblchartavg"), QStringLiteral("34.62"));
        QVERIFY(state().graph_whole_log);
    }

    void one_entry_log() {
        auto* window = open_window({gas(QDate(2024, 1, 5), 27000)});
        QVERIFY(window);
        // Two rows: the header and the one entry.
        QCOMPARE(child<ui::Grid>(window, "grdfuel")->rows(), 2);
        QCOMPARE(child<QLineEdit>(window, "txtlorange")->text(), QStringLiteral("1/5/24"));
        QCOMPARE(child<QLineEdit>(window, "txthirange")->text(), QStringLiteral("1/5/24"));
        QCOMPARE(label(window, "lblmiles"), QString());  // 0 in "######"
        // One entry gives the graph nothing to plot, so the graph is marked insufficient.
        QVERIFY(window->graph().insufficient);
        click(child<QPushButton>(window, "cmdrgraph"));
        // Refresh on a one-entry log shows no message.
        QVERIFY(answerer->shown().isEmpty());
    }

    void a_damaged_log_is_told() {
        // More records than a log may hold (a piece of a record at the end
        // alone is left out, the complete entries being shown).
        work->write_data(kGasFile, QByteArray(qsizetype(kMaxLogEntries) * kSlotSize + 5, 'x'));
        // An empty list makes open_window skip writing the log, so the file written just above is
        // the one the window opens.
        auto* window = open_window({});
        QVERIFY(window);
        QCOMPARE(answerer->texts(), QStringList{gas_file_failure_message()});
        // Only the header row is left once the failure message is shown.
        QCOMPARE(child<ui::Grid>(window, "grdfuel")->rows(), 1);
    }

    void a_cut_off_log_shows_its_complete_entries() {
        // Two entries and a piece of a third; a damaged MPG shows as damaged.
        GasEntry first{date_to_ole(QDate(2024, 2, 1)), 1000, 0, 0};
        GasEntry second{date_to_ole(QDate(2024, 2, 10)), 1300, 10, NAN};
        QByteArray bytes =
            record_file::whole_file_bytes({encode_record(first), encode_record(second)});
        // The zero bytes pad the second record out to a full slot. Then come the first 9 bytes of
        // a third record. The delete test shows that the last record of a file is stored unpadded.
        bytes += QByteArray(kSlotSize - kGasEntrySize, '\0') + encode_record(second).left(9);
        work->write_data(kGasFile, bytes);
        // An empty list keeps the bytes written above as the log file.
        auto* window = open_window({});
        QVERIFY(window);
        QVERIFY(answerer->shown().isEmpty());
        auto* grid = child<ui::Grid>(window, "grdfuel");
        // The header plus the two complete entries; the 9-byte piece is not listed.
        QCOMPARE(grid->rows(), 3);
        QCOMPARE(grid->text(2, 3), QStringLiteral("damaged"));
        // Opening the window leaves the cut-off file exactly as it was.
        QCOMPARE(work->read_data(kGasFile), bytes);
    }

    void refresh_checks_the_range_data() {
        QTest::addColumn<QString>("lo");
        QTest::addColumn<QString>("hi");
        QTest::addColumn<QString>("message");  // empty: taken
        QTest::addColumn<int>("rows");         // grid rows (header included) when taken
        // This is the line edit that must hold focus after a refusal: the field whose date was
        // refused.
        QTest::addColumn<QString>("refocused");

        // Entry 2 is dated 2/10/24, entry 5 5/25/24.
        QTest::newRow("same month as entry 2, before it") << "2/1/24"
                                                          << "5/25/24"
                                                          << "" << 5 << "";
        // January lies before entry 2's month, so the low date is refused.
        QTest::newRow("a month before entry 2")
            << "1/31/24"
            << "5/25/24" << first_date_too_far_back_message() << 0 << "txtlorange";
        QTest::newRow("after the last entry")
            << "5/26/24"
            << "5/31/24" << first_date_too_far_forward_message() << 0 << "txtlorange";
        QTest::newRow("second before entry 2")
            << "2/10/24"
            << "2/9/24" << second_date_too_far_back_message() << 0 << "txthirange";
        // The high date 5/31/24 is in May, the last entry's month, so it is taken.
        QTest::newRow("second later in the last month") << "2/10/24"
                                                        << "5/31/24"
                                                        << "" << 5 << "";
        QTest::newRow("second a month after the last")
            << "2/10/24"
            << "6/1/24" << second_date_too_far_forward_message() << 0 << "txthirange";
        // The check passes on February alone. The listing still filters on the full date, so entry
        // 1 (1/5/24) falls after 2/1/23. The grid then holds the header plus entries 1 to 3: four
        // rows.
        QTest::newRow("a year back in the same month: only the month counts") << "2/1/23"
                                                                              << "3/31/24"
                                                                              << "" << 4 << "";
        // Only entries 3 (3/15/24) and 4 (4/20/24) fall in March and April, giving three rows.
        QTest::newRow("narrowed to two entries") << "3/1/24"
                                                 << "4/30/24"
                                                 << "" << 3 << "";
    }

    void refresh_checks_the_range() {
        QFETCH(QString, lo);
        QFETCH(QString, hi);
        QFETCH(QString, message);
        QFETCH(int, rows);
        QFETCH(QString, refocused);
        auto* window = open_window(five_entries());
        QVERIFY(window);
        child<QLineEdit>(window, "txtlorange")->setText(lo);
        child<QLineEdit>(window, "txthirange")->setText(hi);
        click(child<QPushButton>(window, "cmdrgraph"));

        auto* grid = child<ui::Grid>(window, "grdfuel");
        if (!message.isEmpty()) {
            QCOMPARE(answerer->texts(), QStringList{message});
            // On a refusal the focus goes back to the field at fault, and the grid keeps all six
            // rows.
            QVERIFY(child<QLineEdit>(window, refocused)->hasFocus());
            QCOMPARE(grid->rows(), 6);
            return;
        }
        QVERIFY(answerer->shown().isEmpty());
        QCOMPARE(grid->rows(), rows);
        const QDate today = context->clock->today();
        // The dates are parsed against the fixture clock's today.
        const QDate lo_date = parse_month_first_date(lo, today);
        const QDate hi_date = parse_month_first_date(hi, today);
        // The expected totals come from the same listing logic, run on the state's copy of the log
        // with its five entries.
        const FuelLogListing expected = update_log(state().gas_view, 5, lo_date, hi_date);
        QCOMPARE(label(window, "lblgals"), expected.gallons_text);
        QCOMPARE(label(window, "lblmiles"), expected.miles_text);
        // The graph shows the range, also at the next paint.
        QVERIFY(!state().graph_whole_log);
        const GasGraph range = Gas_Graph(state().gas_view, 5, lo_date, hi_date);
        // The forced repaint shows that the range, not the whole log, survives a fresh paint.
        child<QWidget>(window, "picgraph")->repaint();
        QCOMPARE(window->graph().points, range.points);
        QCOMPARE(window->graph().insufficient, range.insufficient);
        QCOMPARE(label(window, "lblchartavg"), range.average_text);
    }

    void delete_entry_data() {
        // A row is a grid row, header included, so row 1 is the first entry.
        QTest::addColumn<int>("row");  // 0: the grid not clicked
        QTest::addColumn<QList<MsgAnswer>>("answers");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<bool>("deleted");

        QTest::newRow("no row clicked")
            << 0 << QList<MsgAnswer>{} << QStringList{no_entry_selected_message()} << false;
        // Deleting the first entry is refused with its own message, before any question.
        QTest::newRow("the first record")
            << 1 << QList<MsgAnswer>{} << QStringList{first_record_message()} << false;
        // Answering No leaves the file untouched and counts no deletion.
        QTest::newRow("third, No")
            << 3 << QList<MsgAnswer>{MsgAnswer::No} << QStringList{delete_question()} << false;
        QTest::newRow("third, Yes")
            << 3 << QList<MsgAnswer>{MsgAnswer::Yes}
            << QStringList{delete_question(), deletion_completed_message()} << true;
    }

    void delete_entry() {
        QFETCH(int, row);
        QFETCH(QList<MsgAnswer>, answers);
        QFETCH(QStringList, messages);
        QFETCH(bool, deleted);
        // The file holds entries 4 and 5 in the wrong order.
        QList<GasEntry> in_file = five_entries();
        // The file order becomes 1, 2, 3, 5, 4.
        in_file.swapItemsAt(3, 4);
        auto* window = open_window(in_file);
        QVERIFY(window);
        // The bytes are taken before any click, so a refused or declined deletion can be shown to
        // write nothing.
        const QByteArray before = work->read_data(kGasFile);
        // Answers are queued before the click that raises the questions.
        for (MsgAnswer a : answers) {
            answerer->script(a);
        }
        if (row > 0) {
            click_row(window, row);
        }
        // Command3 is the button that deletes the chosen entry.
        click(child<QPushButton>(window, "Command3"));

        QCOMPARE(answerer->texts(), messages);
        if (!deleted) {
            QCOMPARE(work->read_data(kGasFile), before);
            // The ending count stays at zero when nothing is deleted.
            QCOMPARE(ending->count(), 0);
            return;
        }
        QList<GasEntry> kept = five_entries();
        // Grid row 3 is the third entry in mileage order (27600). It is removed from the sorted
        // list, not from the file's order.
        kept.removeAt(2);
        // The rewritten file holds the remaining entries in mileage order, so the swap made above
        // does not survive the deletion.
        QCOMPARE(work->read_data(kGasFile), record_file_bytes(kept));
        // Four entries take three full slots and one bare record at the end.
        QCOMPARE(work->read_data(kGasFile).size(), 3 * kSlotSize + kGasEntrySize);
        QCOMPARE(answerer->shown().constLast().icon, ui::MsgIcon::Warning);
        QCOMPARE(ending->count(), 1);
        // A deletion clears the clicked-row flag, so a second click on Delete must choose a row
        // again.
        QVERIFY(!state().gas_row_clicked);
    }

    // The log is written sorted without the entry: each cost follows its
    // entry, the deleted entry's cost goes, in the same change.
    void delete_moves_the_costs_with_their_entries() {
        // The file holds entries 4 and 5 in the wrong order.
        QList<GasEntry> in_file = five_entries();
        in_file.swapItemsAt(3, 4);
        auto* window = open_window(in_file);
        QVERIFY(window);
        const CarInfo blue = car("Blue Sedan", "Blueedan", "28800");
        state().car_list[2] = blue;  // the vehicle the main screen chose
        // The costs and the deletion both act on the vehicle at index 2 of the car list.
        state().car_index = 2;
        StoreChange change(work->data_dir());
        VehicleCosts costs;
        // Costs are tied to file positions 2 to 5 for 2000 to 5000. Position 4 holds entry 5 and
        // position 5 holds entry 4, because of the swap.
        for (int position = 2; position <= 5; ++position) {
            add_entry_cost_change(change, blue, costs, position, in_file[position - 1],
                                  1000 * position);
        }
        // The costs are committed before the window deletes, so the deletion has to carry them
        // across.
        QVERIFY_OK(change.commit());
        answerer->script(MsgAnswer::Yes);
        click_row(window, 3);
        click(child<QPushButton>(window, "Command3"));

        QCOMPARE(answerer->texts(), (QStringList{delete_question(), deletion_completed_message()}));
        QList<GasEntry> kept = five_entries();
        kept.removeAt(2);
        QCOMPARE(work->read_data(kGasFile), record_file_bytes(kept));
        const Result<VehicleCosts> read = read_vehicle_costs(work->data_dir(), blue, kept, {});
        QVERIFY_OK(read);
        // Entry 2 stays second; entry 4 (file place 5) is third, entry 5
        // (file place 4) fourth.
        const QList<EntryCost> expected{{CostLog::Fuel, 2, entry_fingerprint(kept[1]), 2000},
                                        {CostLog::Fuel, 4, entry_fingerprint(kept[3]), 4000},
                                        {CostLog::Fuel, 3, entry_fingerprint(kept[2]), 5000}};
        QCOMPARE(read->matched, expected);
        // The 3000 that belonged to deleted entry 3 is neither matched nor kept aside: it is gone.
        QVERIFY(read->kept_aside.isEmpty());
    }

    // A costs file that cannot be read is left byte for byte by a deletion.
    void delete_leaves_an_unreadable_costs_file_as_it_is() {
        auto* window = open_window(five_entries());
        QVERIFY(window);
        state().car_list[2] = car("Blue Sedan", "Blueedan", "28800");
        state().car_index = 2;
        const QByteArray damaged("mantivo-costs 1\r\nvehicle=Blue Sedan\r\nfuel=9\r\n");
        // This content is written as the vehicle's costs file; after the deletion its bytes must
        // be the same.
        work->write_data(cost_file_name(QStringLiteral("Blueedan")), damaged);
        answerer->script(MsgAnswer::Yes);
        click_row(window, 3);
        click(child<QPushButton>(window, "Command3"));
        QCOMPARE(answerer->texts(), (QStringList{delete_question(), deletion_completed_message()}));
        QList<GasEntry> kept = five_entries();
        kept.removeAt(2);
        QCOMPARE(work->read_data(kGasFile), record_file_bytes(kept));
        // The log is still rewritten, while the costs file keeps the bytes written above.
        QCOMPARE(work->read_data(cost_file_name(QStringLiteral("Blueedan"))), damaged);
    }

    // From the keyboard alone: the arrows move the row from the first press,
    // the row so chosen is the one "Delete Entry" acts on, and Tab leaves the
    // grid for the next control.
    void keyboard_chooses_a_row_and_leaves_the_grid() {
        auto* window = open_window(five_entries());
        QVERIFY(window);
        auto* grid = child<ui::Grid>(window, "grdfuel");
        // Focus enters the way Tab would bring it in.
        grid->setFocus(Qt::TabFocusReason);
        QTest::keyClick(grid, Qt::Key_Down);
        QTest::keyClick(grid, Qt::Key_Down);
        // Focus starts on row 1, so the two Downs land on row 3, the third entry.
        QCOMPARE(grid->current_row(), 3);
        QTest::keyClick(grid, Qt::Key_Tab);
        // Tab takes focus out of the grid to the low range field, and Backtab brings it back.
        QCOMPARE(QApplication::focusWidget(), child<QLineEdit>(window, "txtlorange"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
        QCOMPARE(QApplication::focusWidget(), grid);

        answerer->script(MsgAnswer::No);
        click(child<QPushButton>(window, "Command3"));
        // Only the question appears and no "no entry selected" message does. This shows the row
        // chosen by keyboard counts as chosen; the No answer keeps the file as it was.
        QCOMPARE(answerer->texts(), QStringList{delete_question()});
    }

    void delete_refuses_a_log_changed_behind_the_window() {
        auto* window = open_window(five_entries());
        QVERIFY(window);
        // A command adds a fill-up while the window shows the five entries.
        QList<GasEntry> now = five_entries();
        // A sixth fill-up is written straight to the file while the window still shows the five
        // entries.
        now.append(gas(QDate(2024, 6, 10), 29100, 10, 30));
        write_records(*work, kGasFile, now);
        const QByteArray on_disk = work->read_data(kGasFile);
        answerer->script(MsgAnswer::Yes);
        click_row(window, 3);
        click(child<QPushButton>(window, "Command3"));

        // Nothing is written from the stale copy: the new entry survives,
        // and the window shows the log as it is now.
        QCOMPARE(answerer->texts(), (QStringList{delete_question(), records_changed_message()}));
        QCOMPARE(work->read_data(kGasFile), on_disk);
        QCOMPARE(ending->count(), 0);
        // Seven rows: the window reloads the log, sixth entry included.
        QCOMPARE(child<ui::Grid>(window, "grdfuel")->rows(), 7);
        // The reload clears the clicked row as well.
        QVERIFY(!state().gas_row_clicked);
    }

    void coming_back_shows_a_log_changed_meanwhile() {
        auto* window = open_window(five_entries());
        QVERIFY(window);
        // Activation with an unchanged file leaves the listing as it was.
        window->on_activate();
        QCOMPARE(child<ui::Grid>(window, "grdfuel")->rows(), 6);  // unchanged: as it was
        QList<GasEntry> now = five_entries();
        now.append(gas(QDate(2024, 6, 10), 29100, 10, 30));
        write_records(*work, kGasFile, now);
        window->on_activate();
        // Once the file has changed, activation reloads it, and the new 29100 entry appears as row
        // 6.
        QCOMPARE(child<ui::Grid>(window, "grdfuel")->rows(), 7);
        QCOMPARE(grid_row(child<ui::Grid>(window, "grdfuel"), 6).at(1), QStringLiteral("29100"));
    }

    void prints_the_range_data() {
        QTest::addColumn<QString>("lo");
        QTest::addColumn<QString>("hi");
        QTest::addColumn<bool>("refresh");
        QTest::addColumn<QStringList>("body");

        // Entries 2 and 3 are printed. The miles are 27600 - 27300 = 300 and the gallons 10 + 12 =
        // 22. Without Refresh the MPG is still the whole log's 34.62.
        QTest::newRow("two entries, no Refresh: the whole log's MPG")
            << "2/1/24"
            << "3/31/24" << false
            << QStringList{zones({"2/10/24", "27300", "10.00", "30.00"}),
                           zones({"3/15/24", "27600", "12.00", "25.00"}), kDashes,
                           zones({"Totals:", "300", "22.00", "34.62"})};
        // Refresh takes entries 2 to 4. The miles are 28200 - 27300 = 900 and the gallons 10 + 12
        // + 20 = 42. The MPG 28.57 equals 1200 / 42, where 1200 = 28200 - 27000 runs from entry
        // 1's mileage.
        QTest::newRow("after Refresh: the range's MPG")
            << "2/10/24"
            << "4/30/24" << true
            << QStringList{zones({"2/10/24", "27300", "10.00", "30.00"}),
                           zones({"3/15/24", "27600", "12.00", "25.00"}),
                           zones({"4/20/24", "28200", "20.00", "30.00"}), kDashes,
                           zones({"Totals:", "900", "42.00", "28.57"})};
        // No entry falls between 2/11 and 2/12. Zero miles print empty, the gallons print ".00"
        // and the MPG stays the whole log's.
        QTest::newRow("no entry in the range")
            << "2/11/24"
            << "2/12/24" << false << QStringList{kDashes, zones({"Totals:", "", ".00", "34.62"})};
    }

    void prints_the_range() {
        QFETCH(QString, lo);
        QFETCH(QString, hi);
        QFETCH(bool, refresh);
        QFETCH(QStringList, body);
        ui::RecordingPrinter recorder;
        // The recorder is installed before the window opens. cleanup clears it again.
        ui::set_report_recorder(&recorder);
        auto* window = open_window(five_entries());
        QVERIFY(window);
        child<QLineEdit>(window, "txtlorange")->setText(lo);
        child<QLineEdit>(window, "txthirange")->setText(hi);
        if (refresh) {
            click(child<QPushButton>(window, "cmdrgraph"));
        }
        // OK answers the printer prompt; Command1 is the print button.
        answerer->script(MsgAnswer::Ok);
        click(child<QPushButton>(window, "Command1"));

        QCOMPARE(answerer->texts(),
                 QStringList{QStringLiteral("Make sure printer is ready to print, then press OK")});
        QCOMPARE(recorder.printed().size(), 1);
        const ui::PrintedReport& report = recorder.printed().constFirst();
        QCOMPARE(report.origin_columns, 8);
        QCOMPARE(report.origin_lines, 2);
        QCOMPARE(report.heading_lines, 5);
        QCOMPARE(report.lines[1].font_points, 12);
        QCOMPARE(report.lines[3].font_points, 10);
        const QStringList heading{"", "Mantivo -- Fuel Usage Report: 6/15/24", "",
                                  zones({"DATE", "MILEAGE", "GALS", "MPG"}), kDashes};
        // The whole report is the heading followed by the body, line for line.
        QCOMPARE(report.as_text(), heading + body);
    }

    void printing_cancelled_or_failed() {
        ui::RecordingPrinter recorder;
        ui::set_report_recorder(&recorder);
        auto* window = open_window(five_entries());
        QVERIFY(window);
        // Cancel at the prompt prints nothing.
        answerer->script(MsgAnswer::Cancel);
        click(child<QPushButton>(window, "Command1"));
        QVERIFY(recorder.printed().isEmpty());

        // The recorder is made to fail, so the window's error path runs. It ends with the failure
        // message and an error icon.
        recorder.fail_with(QStringLiteral("paper jam"));
        answerer->script(MsgAnswer::Ok);
        click(child<QPushButton>(window, "Command1"));
        QCOMPARE(answerer->texts().constLast(), fuel_report_failure_message());
        QCOMPARE(answerer->shown().constLast().icon, ui::MsgIcon::Error);
    }

    void deactivation_closes_and_keeps_the_range() {
        auto* window = open_window(five_entries());
        QVERIFY(window);
        // Only the low field is typed into, and Refresh is never pressed.
        child<QLineEdit>(window, "txtlorange")->setText(QStringLiteral("3/1/24"));
        // Showing the main screen deactivates the fuel log window. The window then closes, which
        // QTRY waits for.
        auto* other = registry->show<MainScreen>(ui::ScreenId::MainScreen);
        QVERIFY(other);
        QTRY_VERIFY(!registry->find<FuelLogWindow>());
        QVERIFY(!state().graph_whole_log);
        QCOMPARE(state().graph_range_lo, QStringLiteral("3/1/24"));
        // The low end is kept as the typed text, while the high end is kept as the OLE date of the
        // last entry.
        QCOMPARE(state().graph_range_hi, date_to_ole(QDate(2024, 5, 25)));
        answerer->clear_log();
    }

    void draws_the_graph_on_an_image_data() {
        QTest::addColumn<int>("entries");
        QTest::newRow("3 entries") << 3;
        QTest::newRow("2 entries: insufficient data") << 2;
    }

    void draws_the_graph_on_an_image() {
        QFETCH(int, entries);
        // Creation at 100 miles, 20 then 30 mpg.
        std::vector<GasEntry> log(kMaxLogEntries + 1);
        log[1] = gas(QDate(2024, 1, 1), 100);
        log[2] = gas(QDate(2024, 1, 21), 400, 15, 20);
        // Entry 2 runs 300 miles on 15 gallons (20 mpg) and entry 3 runs 300 miles on 10 gallons
        // (30 mpg).
        log[3] = gas(QDate(2024, 2, 10), 700, 10, 30);
        const GasGraph graph = Gas_Graph(log, entries, QDate(2024, 1, 1), QDate(2024, 2, 10));
        const QRectF area = graph_area_twips();
        // One pixel stands for 15 twips, so the image is the graph area scaled down by 15.
        QImage image(int(area.width() / 15), int(area.height() / 15), QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        // The graph fills the whole image, so a twips point maps straight to a pixel through px.
        draw_gas_graph(painter, graph, QRectF(image.rect()));
        painter.end();

        // A twips point of the window on the image.
        const auto px = [&](double x, double y) {
            // The twips point is taken relative to the area's top-left and divided by 15. For
            // example, (6000, 360) gives ((6000 - left) / 15, (360 - top) / 15).
            return image.pixelColor(int((x - area.left()) / 15), int((y - area.top()) / 15));
        };
        QCOMPARE(px(6000, 360), QColor(Qt::black));   // the frame's top
        QCOMPARE(px(4320, 1500), QColor(Qt::black));  // the MPG axis
        int blue = 0;
        int red = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                // These counts add up the strongly blue and strongly red pixels over the whole
                // image.
                blue += c.blue() > 200 && c.red() < 80 && c.green() < 80;
                red += c.red() > 200 && c.blue() < 80 && c.green() < 80;
            }
        }
        // A blue pixel at or right beside a twips point.
        const auto blue_near = [&](double x, double y) {
            // The neighbours checked lie one pixel (15 twips) away on each side, a 3 by 3 patch.
            for (int dx = -15; dx <= 15; dx += 15) {
                for (int dy = -15; dy <= 15; dy += 15) {
                    const QColor c = px(x + dx, y + dy);
                    if (c.blue() > 200 && c.red() < 100) {
                        return true;
                    }
                }
            }
            return false;
        };
        if (entries == 3) {
            // The line runs from the bottom line of column 1 to the top line
            // of column 2, and no further.
            QVERIFY(blue_near(4560, 2760));
            // This is a point partway between the two columns.
            QVERIFY(blue_near(4800, 1680));
            // This is the top line of column 2, at 30 mpg.
            QVERIFY(blue_near(5040, 600));
            // No line is drawn past column 2.
            QVERIFY(!blue_near(5520, 600));
            QVERIFY(blue > 20);
            QCOMPARE(red, 0);
        } else {
            QCOMPARE(blue, 0);
            // With two entries nothing is plotted in blue, and red is drawn instead.
            QVERIFY(red > 20);
        }
    }

    void graph_stands_at_its_place() {
        auto* window = open_window(five_entries());
        QVERIFY(window);
        // 11400 / 15 = 760 and 5700 / 15 = 380.
        QCOMPARE(window->size(), QSize(760, 380));  // 11400 by 5700 twips
        auto* graph = child<GasGraphView>(window, "picgraph");
        // The frame from (3960, 360) to (9120, 3480) twips, drawn 60 twips
        // inside the graph's edges.
        QCOMPARE(graph->geometry().adjusted(4, 4, -4, -4), QRect(264, 24, 344, 208));
        // The log's four columns show whole beside it.
        auto* grid = child<ui::Grid>(window, "grdfuel");
        int columns = 0;
        for (int c = 0; c < grid->model()->columnCount(); ++c) {
            columns += grid->columnWidth(c);
        }
        // The column widths must sum to no more than the viewport, or a column would be clipped.
        QVERIFY2(columns <= grid->viewport()->width(),
                 qPrintable(QStringLiteral("%1 > %2").arg(columns).arg(grid->viewport()->width())));
        // No other control lies on the graph or outside the window.
        for (QWidget* control : window->findChildren<QWidget*>()) {
            // Only visible controls placed directly on the window are compared.
            if (control == graph || !control->isVisible() || control->parentWidget() != window) {
                continue;
            }
            QVERIFY2(!control->geometry().intersects(graph->geometry()),
                     qPrintable(control->objectName()));
            QVERIFY2(window->rect().contains(control->geometry()),
                     qPrintable(control->objectName()));
        }
    }

private:
    FuelLogWindow* open_window(const QList<GasEntry>& log) {
        write_records(*work, kCarInfoFile,
                      QList<CarInfo>{car("Red Wagon", "Red agon", "1200"),
                                     car("Blue Sedan", "Blueedan", "28800")});
        write_records(*work, QStringLiteral("Blueedan"), fixture_schedule());
        write_status_pictures(*work);
        // An empty list writes no log, so a test can prepare the log file bytes itself beforehand.
        if (!log.isEmpty()) {
            write_records(*work, kGasFile, log);
        }
        state().car_name = QStringLiteral("Blue Sedan");
        state().car_file = QStringLiteral("Blueedan");
        // These state fields are set before the window is shown.
        state().gas_log_on = true;
        auto* window = registry->show<FuelLogWindow>(ui::ScreenId::FuelLog);
        // A failed activation only warns. The window is still returned, and the later checks show
        // whatever fails.
        if (window && !activate(window)) {
            qWarning("The fuel log window did not become active");
        }
        return window;
    }

    void click_row(FuelLogWindow* window, int row) {
        auto* grid = child<ui::Grid>(window, "grdfuel");
        // Grid rows count the header, while model rows do not, so grid row r is model row r - 1.
        // The click lands at the centre of that row's date cell.
        const QRect cell = grid->visualRect(grid->model()->index(row - 1, 0));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    }
};

QTEST_MAIN(TestFuelLogWindow)
#include "tst_fuel_log_window.moc"
