// The maintenance log viewer on fixture logs: the table in date order, the
// range boxes and Refresh, Delete Entry with the bytes it leaves in the
// ".log" file, and the printed log as the recording printer keeps it.
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include "../store/file_size_limit.h"
#include "costs/cost_file.h"
#include "maint_fixtures.h"
#include "maintlog/maint_log_logic.h"
#include "maintlog/maintenance_log_window.h"
#include "result_checks.h"
#include "screen_fixture.h"
#include "store/input_checks.h"
#include "ui/grid.h"
#include "ui/printer.h"
#include "ui/twips.h"

using namespace mantivo;
using namespace mantivo::test;
using ui::MsgAnswer;
using ui::MsgIcon;

namespace {

const QString kCar = QStringLiteral("Blueedan");
// Fixture logs are written to this file, and the tests compare its bytes after each action.
const QString kLogFile = QStringLiteral("Blueedan.log");

// The entries are dated 3/15, 4/20 and 6/10, all at or below the current 28600 miles set in init.
const MaintEntry kStarted = started(QDate(2024, 3, 15), 27700);
const MaintEntry kTires = entry(QDate(2024, 4, 20), 28100, QStringLiteral("Rotate tires"));
const MaintEntry kOil = entry(QDate(2024, 6, 10), 28500, QStringLiteral("Change oil and filter"));

ui::Grid* grid_of(QWidget* viewer) {
    return child<ui::Grid>(viewer, "grdmaint");
}
QLineEdit* box(QWidget* viewer, const char* name) {
    return child<QLineEdit>(viewer, name);
}
QPushButton* button(QWidget* viewer, const char* name) {
    return child<QPushButton>(viewer, name);
}

// Every data row as "date|mileage|text", the text without its filling blanks.
QStringList rows_of(QWidget* viewer) {
    // Row 0 is the heading. Text is trimmed because descriptions are stored padded, and rows with
    // no entry come out as "||".
    ui::Grid* grid = grid_of(viewer);
    QStringList rows;
    for (int r = 1; r < grid->rows(); ++r) {
        rows.append(grid->text(r, 0) + QLatin1Char('|') + grid->text(r, 1) + QLatin1Char('|') +
                    grid->text(r, 2).trimmed());
    }
    return rows;
}

// Builds the expected viewer row for an entry in the same "date|mileage|text" form as rows_of.
QString row(const MaintEntry& e) {
    return entry_date_text(e) + QLatin1Char('|') + QString::number(e.mileage) + QLatin1Char('|') +
           e.text.trimmed();
}

// r counts grid rows with the heading as row 0, while the model holds only data rows, hence r − 1.
// A real mouse click is used because only a click makes a row deletable.
void click_row(QWidget* viewer, int r) {
    ui::Grid* grid = grid_of(viewer);
    const QRect cell = grid->visualRect(grid->model()->index(r - 1, 0));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
}

}  // namespace

class TestMaintenanceLogWindow : public QObject, private ScreenFixture {
    Q_OBJECT

private slots:
    void initTestCase() { init_gui_test_environment(); }

    // Every test starts on 6/15/24 at 28600 miles. Printing is routed to printer_, so reports are
    // recorded and not sent to a device.
    void init() {
        start(QDate(2024, 6, 15));
        state().car_file = kCar;
        state().cur_mi = 28600;
        state().setup_cur_mi = 28600;
        state().maint_log_on = true;
        printer_ = std::make_unique<ui::RecordingPrinter>();
        ui::set_report_recorder(printer_.get());
    }

    void cleanup() {
        // The recorder is unset before the next init replaces printer_, so it never points at a
        // destroyed printer.
        ui::set_report_recorder(nullptr);
        const QString problems = finish();
        QVERIFY2(problems.isEmpty(), qPrintable(problems));
    }

    void shows_its_window() {
        write_log(*work, kCar, {kStarted});
        MaintenanceLogWindow* viewer = open_viewer();
        QVERIFY(viewer);
        QCOMPARE(viewer->windowTitle(), QStringLiteral("Mantivo 1.0"));
        QCOMPARE(viewer->size(), ui::twips_size(7440, 5052));
        QCOMPARE(child<QGroupBox>(viewer, "Frame1")->title(), QStringLiteral("Maintenance Log"));
        QCOMPARE(child<QGroupBox>(viewer, "Frame2")->title(), QStringLiteral("Range"));
        QCOMPARE(child<QLabel>(viewer, "Label1")->text(), QStringLiteral("to"));
        QCOMPARE(button(viewer, "btnrefresh")->text(), QStringLiteral("Refresh"));
        QCOMPARE(button(viewer, "Command1")->text(), QStringLiteral("Print Maintenance Log"));
        QCOMPARE(button(viewer, "btnaddentry")->text(),
                 QStringLiteral("Add entry to Maintenance Log"));
        QCOMPARE(button(viewer, "Command3")->text(), QStringLiteral("Delete Entry"));
        QCOMPARE(button(viewer, "Command2")->text(), QStringLiteral("Return to Main Screen"));
        // Return to Main Screen is both the default button and the first focus.
        QCOMPARE(viewer->default_button(), button(viewer, "Command2"));
        QCOMPARE(viewer->focusWidget(), button(viewer, "Command2"));
        QCOMPARE(box(viewer, "txtlorange")->maxLength(), 8);
        QCOMPARE(box(viewer, "txthirange")->maxLength(), 8);

        // The grid has three columns: 14, 14 and 107 characters wide, the last holding the
        // DESCRIPTION heading.
        const QStringList columns = grid_of(viewer)->format().split(QLatin1Char('|'));
        QCOMPARE(columns.size(), 3);
        QCOMPARE(columns[0].size(), 14);
        QCOMPARE(columns[1].size(), 14);
        QCOMPARE(columns[2].size(), 107);
        QCOMPARE(columns[2].trimmed(), QStringLiteral("<DESCRIPTION"));
        QCOMPARE(grid_of(viewer)->text(0, 1), QStringLiteral("MILEAGE"));

        // Return to Main Screen closes the viewer.
        click(button(viewer, "Command2"));
        QVERIFY(!registry->find(ui::ScreenId::MaintenanceLog));
    }

    void loads_the_log_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QString>("lo");
        QTest::addColumn<QString>("hi");
        QTest::addColumn<QStringList>("messages");

        // A single entry shows one row, and both range boxes get its date.
        QTest::newRow("only the first entry")
            << log_bytes({kStarted}) << QStringList{row(kStarted)} << "3/15/24"
            << "3/15/24" << QStringList{};
        // The file holds 3/15, 6/10, 4/20, 4/20 in that order. The viewer lists by date and keeps
        // the two 4/20 entries in file order, so rotate comes before wipers.
        QTest::newRow("file out of date order, equal dates in file order")
            << log_bytes({kStarted, kOil, kTires,
                          entry(QDate(2024, 4, 20), 28150, QStringLiteral("Wiper blades"))})
            << QStringList{row(kStarted), row(kTires), "4/20/24|28150|Wiper blades", row(kOil)}
            << "3/15/24"
            << "6/10/24" << QStringList{};
        // An empty file shows no rows and leaves both range boxes empty.
        QTest::newRow("no record") << QByteArray() << QStringList{} << ""
                                   << "" << QStringList{};
        // One record over kMaxLogEntries is refused as a fatal error: no rows, empty boxes and a
        // count of 0.
        QTest::newRow("1501 records")
            << log_bytes(QList<MaintEntry>(kMaxLogEntries + 1, kStarted)) << QStringList{} << ""
            << ""
            << QStringList{
                   "Fatal Error: could not access log file. You may need to restore from backup."};
    }

    void loads_the_log() {
        QFETCH(QByteArray, file);
        QFETCH(QStringList, rows);
        QFETCH(QString, lo);
        QFETCH(QString, hi);
        QFETCH(QStringList, messages);
        work->write_data(kLogFile, file);
        MaintenanceLogWindow* viewer = open_viewer();
        QVERIFY(viewer);
        QCOMPARE(rows_of(viewer), rows);
        QCOMPARE(box(viewer, "txtlorange")->text(), lo);
        QCOMPARE(box(viewer, "txthirange")->text(), hi);
        QCOMPARE(answerer->texts(), messages);
        if (!messages.isEmpty()) {
            QCOMPARE(answerer->shown().first().icon, MsgIcon::Error);
        }
        // The count follows the rows loaded.
        QCOMPARE(state().maint_count, int(rows.size()));
        // Loading never rewrites the file.
        QCOMPARE(work->read_data(kLogFile), file);
    }

    // A log of its first entry alone: Refresh does nothing, and the entry
    // cannot be deleted.
    void keeps_a_single_entry() {
        write_log(*work, kCar, {kStarted});
        MaintenanceLogWindow* viewer = open_viewer();
        // With only the first entry, a start date far before it is accepted, and Refresh shows
        // nothing new.
        type_into(box(viewer, "txtlorange"), QStringLiteral("1/1/20"));
        click(button(viewer, "btnrefresh"));
        QCOMPARE(answerer->texts(), QStringList{});
        QCOMPARE(rows_of(viewer), QStringList{row(kStarted)});

        click_row(viewer, 1);
        // The first entry is the only row, and deleting it is refused with a warning.
        click(button(viewer, "Command3"));
        QCOMPARE(answerer->texts(), QStringList{"Error: You can't delete the first entry!"});
        QCOMPARE(answerer->shown().last().icon, MsgIcon::Warning);
        QCOMPARE(work->read_data(kLogFile), log_bytes({kStarted}));
    }

    void refuses_to_delete_before_a_click() {
        write_log(*work, kCar, {kStarted, kTires});
        MaintenanceLogWindow* viewer = open_viewer();
        // Setting the current index marks a row without a mouse click, and Delete still reports
        // that nothing is selected.
        grid_of(viewer)->setCurrentIndex(
            grid_of(viewer)->model()->index(1, 0));  // a row is marked, but not clicked
        click(button(viewer, "Command3"));
        QCOMPARE(answerer->texts(), QStringList{"Error: No item selected to delete"});
        QCOMPARE(work->read_data(kLogFile), log_bytes({kStarted, kTires}));
    }

    // From the keyboard alone: the arrows move the row from the first press,
    // "Delete Entry" acts on the row so chosen, and Tab and Shift+Tab leave
    // the grid and come back.
    void keyboard_chooses_the_row_to_delete() {
        write_log(*work, kCar, {kStarted, kTires, kOil});
        MaintenanceLogWindow* viewer = open_viewer();
        ui::Grid* grid = grid_of(viewer);
        grid->setFocus(Qt::TabFocusReason);
        // From row 1, two Down presses reach row 3, so the first press already moves.
        QTest::keyClick(grid, Qt::Key_Down);
        QTest::keyClick(grid, Qt::Key_Down);
        QCOMPARE(grid->current_row(), 3);
        // Tab leaves the grid for another widget of the viewer; Shift+Tab from there returns to
        // the grid.
        QTest::keyClick(grid, Qt::Key_Tab);
        QWidget* next = QApplication::focusWidget();
        QVERIFY(next && next != grid && next->window() == viewer);
        QTest::keyClick(next, Qt::Key_Backtab);
        QCOMPARE(QApplication::focusWidget(), grid);

        answerer->script(MsgAnswer::Yes);
        click(button(viewer, "Command3"));
        QCOMPARE(answerer->texts().first(),
                 QStringLiteral("Are you sure you want to delete the selected entry?"));
        // The row reached by keys, 6/10, is the one deleted, leaving the first two entries.
        QCOMPARE(work->read_data(kLogFile), log_bytes({kStarted, kTires}));
    }

    // Deleting from a log kept out of date order writes it back in date order.
    void deletes_and_writes_the_log_in_date_order_data() {
        QTest::addColumn<MsgAnswer>("answer");
        QTest::newRow("yes") << MsgAnswer::Yes;
        QTest::newRow("no") << MsgAnswer::No;
    }

    void deletes_and_writes_the_log_in_date_order() {
        QFETCH(MsgAnswer, answer);
        // The file order is 3/15, 6/10, 4/20, 5/1. In date order row 3 is the 5/1 wipers entry.
        const MaintEntry wipers = entry(QDate(2024, 5, 1), 28300, QStringLiteral("Wiper blades"));
        const QByteArray before = log_bytes({kStarted, kOil, kTires, wipers});
        work->write_data(kLogFile, before);
        MaintenanceLogWindow* viewer = open_viewer();
        click_row(viewer, 3);
        answerer->script(answer);
        click(button(viewer, "Command3"));
        // After No, the question is the only message, and the file and the count of 4 are
        // unchanged.
        if (answer == MsgAnswer::No) {
            QCOMPARE(answerer->texts(),
                     QStringList{"Are you sure you want to delete the selected entry?"});
            QCOMPARE(work->read_data(kLogFile), before);
            QCOMPARE(state().maint_count, 4);
            return;
        }
        QCOMPARE(answerer->texts(),
                 (QStringList{"Are you sure you want to delete the selected entry?",
                              "Deletion completed. Maintenance log may not be accurate until the "
                              "program is restarted."}));
        // The question has no icon; the completion notice is a warning.
        QCOMPARE(answerer->shown().first().icon, MsgIcon::None);
        QCOMPARE(answerer->shown().last().icon, MsgIcon::Warning);
        // With Yes, the file is rewritten in date order without the wipers entry.
        QCOMPARE(work->read_data(kLogFile), log_bytes({kStarted, kTires, kOil}));
        QCOMPARE(rows_of(viewer), (QStringList{row(kStarted), row(kTires), row(kOil)}));
        QCOMPARE(state().maint_count, 3);
        // maint_row_clicked is cleared, so the next Delete needs a new click.
        QVERIFY(!state().maint_row_clicked);

        // The next deletion needs a new click.
        click(button(viewer, "Command3"));
        QCOMPARE(answerer->texts().last(), QStringLiteral("Error: No item selected to delete"));
    }

    // The log is written in date order without the entry: each cost follows
    // its entry in the same change, the deleted entry's cost goes.
    void delete_moves_the_costs_with_their_entries() {
        const MaintEntry wipers = entry(QDate(2024, 5, 1), 28300, QStringLiteral("Wiper blades"));
        const QList<MaintEntry> in_file{kStarted, kOil, kTires, wipers};
        work->write_data(kLogFile, log_bytes(in_file));
        const CarInfo blue{"1999", "Blue Sedan", "28600", "NO", "YES", kCar, 0};
        state().car_list[1] = blue;  // the vehicle the main screen chose
        state().car_index = 1;
        StoreChange change(work->data_dir());
        VehicleCosts costs;
        // Costs are filed by position in file order: oil at 2 (200), tires at 3 (300) and wipers
        // at 4 (400).
        for (int position = 2; position <= 4; ++position) {
            add_entry_cost_change(change, blue, costs, position, in_file[position - 1],
                                  100 * position);
        }
        QVERIFY_OK(change.commit());
        MaintenanceLogWindow* viewer = open_viewer();
        // Row 3 in date order is wipers, at position 4 in the file.
        click_row(viewer, 3);  // in date order: started, tires, wipers, oil
        answerer->script(MsgAnswer::Yes);
        click(button(viewer, "Command3"));

        const QList<MaintEntry> kept{kStarted, kTires, kOil};
        QCOMPARE(work->read_data(kLogFile), log_bytes(kept));
        const Result<VehicleCosts> read = read_vehicle_costs(work->data_dir(), blue, {}, kept);
        QVERIFY_OK(read);
        // After the rewrite, tires is at position 2 and oil at 3. Each keeps its own amount (300
        // and 200), the wipers cost of 400 is gone, and nothing is set aside.
        const QList<EntryCost> expected{{CostLog::Maint, 3, entry_fingerprint(kOil), 200},
                                        {CostLog::Maint, 2, entry_fingerprint(kTires), 300}};
        QCOMPARE(read->matched, expected);
        QVERIFY(read->kept_aside.isEmpty());
    }

    void refreshes_the_range_data() {
        QTest::addColumn<QString>("lo");
        QTest::addColumn<QString>("hi");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        QTest::addColumn<QStringList>("rows");

        const QStringList all{row(kStarted), row(kTires), row(kOil)};
        // With entries from 3/15 to 6/10: a start of 3/1 is accepted while 2/28 is refused, and an
        // end of 7/1 is refused. Each refusal keeps all rows.
        QTest::newRow("start 1 March, first entry 15 March")
            << "3/1/24"
            << "6/10/24" << QString() << QString() << all;
        QTest::newRow("start 28 February")
            << "2/28/24"
            << "6/10/24"
            << "First date is invalid. Too far back! You don't have records that old. "
            << "txtlorange" << all;
        QTest::newRow("end in the month after the last entry")
            << "3/15/24"
            << "7/1/24"
            << "Second date is invalid. Too far forward. You don't have records for that date!"
            << "txthirange" << all;
        // "53124" is 5/31/24 typed as digits. The range 4/1–5/31 holds only 4/20, and the two rows
        // below it stay empty.
        QTest::newRow("narrowed: rows below stay empty")
            << "4/1/24"
            << "531"
               "24"
            << QString() << QString() << QStringList{row(kTires), "||", "||"};
    }

    void refreshes_the_range() {
        QFETCH(QString, lo);
        QFETCH(QString, hi);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        QFETCH(QStringList, rows);
        write_log(*work, kCar, {kStarted, kTires, kOil});
        MaintenanceLogWindow* viewer = open_viewer();
        type_into(box(viewer, "txtlorange"), lo);
        type_into(box(viewer, "txthirange"), hi);
        click(button(viewer, "btnrefresh"));
        QCOMPARE(answerer->texts(), message.isEmpty() ? QStringList{} : QStringList{message});
        QCOMPARE(rows_of(viewer), rows);
        // A refused box takes the focus with its whole text selected. An accepted refresh leaves
        // the last column 87 wide.
        if (!focus.isEmpty()) {
            QLineEdit* refused = box(viewer, qPrintable(focus));
            QCOMPARE(viewer->focusWidget(), refused);
            QCOMPARE(refused->selectedText(), refused->text());
        } else {
            QCOMPARE(grid_of(viewer)->format().split(QLatin1Char('|')).last().size(), 87);
        }
    }

    void refuses_a_range_box_that_is_no_date() {
        write_log(*work, kCar, {kStarted, kTires});
        MaintenanceLogWindow* viewer = open_viewer();
        // An impossible date in the end box is refused, and the rows already shown remain.
        type_into(box(viewer, "txthirange"), QStringLiteral("2/30/24"));
        click(button(viewer, "btnrefresh"));
        QCOMPARE(answerer->texts(), QStringList{invalid_date_message()});
        QCOMPARE(viewer->focusWidget(), box(viewer, "txthirange"));
        QCOMPARE(rows_of(viewer), (QStringList{row(kStarted), row(kTires)}));
    }

    // After the add-entry dialog has opened, the first refresh with an end
    // before the last entry moves the end to it, once.
    void widens_the_range_once() {
        write_log(*work, kCar, {kStarted, kTires, kOil});
        MaintenanceLogWindow* viewer = open_viewer();
        // range_widen is set by hand, as the add-entry dialog does when it opens.
        state().range_widen = true;
        type_into(box(viewer, "txthirange"), QStringLiteral("5/31/24"));
        // The first refresh with an end before the last entry moves the end to 6/10, shows the oil
        // row and clears the flag.
        click(button(viewer, "btnrefresh"));
        QCOMPARE(box(viewer, "txthirange")->text(), QStringLiteral("6/10/24"));
        QCOMPARE(rows_of(viewer).last(), row(kOil));
        QVERIFY(!state().range_widen);

        type_into(box(viewer, "txthirange"), QStringLiteral("5/31/24"));
        // The flag is now clear, so 5/31 stays and the third row is left empty.
        click(button(viewer, "btnrefresh"));
        QCOMPARE(box(viewer, "txthirange")->text(), QStringLiteral("5/31/24"));
        QCOMPARE(rows_of(viewer), (QStringList{row(kStarted), row(kTires), "||"}));
        QCOMPARE(answerer->texts(), QStringList{});
    }

    // In a narrowed range the second shown row is the second entry of the
    // range, not of the log.
    void deletes_the_entry_shown_in_a_narrowed_range() {
        const MaintEntry wipers = entry(QDate(2024, 5, 1), 28300, QStringLiteral("Wiper blades"));
        const MaintEntry belts = entry(QDate(2024, 5, 20), 28400, QStringLiteral("Belts"));
        write_log(*work, kCar, {kStarted, kTires, wipers, belts, kOil});
        MaintenanceLogWindow* viewer = open_viewer();
        type_into(box(viewer, "txtlorange"), QStringLiteral("4/1/24"));
        type_into(box(viewer, "txthirange"), QStringLiteral("5/31/24"));
        click(button(viewer, "btnrefresh"));
        // The range 4/1–5/31 holds three of the five entries. The grid still has five data rows,
        // two of them empty.
        QCOMPARE(rows_of(viewer), (QStringList{row(kTires), row(wipers), row(belts), "||", "||"}));

        // Row 2 in the narrowed range is wipers, the third entry of the log.
        click_row(viewer, 2);
        answerer->script(MsgAnswer::Yes);
        click(button(viewer, "Command3"));
        QCOMPARE(work->read_data(kLogFile), log_bytes({kStarted, kTires, belts, kOil}));
        QCOMPARE(rows_of(viewer), (QStringList{row(kTires), row(belts), "||", "||"}));

        // The rows keep pointing at their entries after the deletion.
        click_row(viewer, 2);
        answerer->script(MsgAnswer::Yes);
        click(button(viewer, "Command3"));
        QCOMPARE(work->read_data(kLogFile), log_bytes({kStarted, kTires, kOil}));

        // Row 3 has no entry behind it, so Delete reports that nothing is selected.
        click_row(viewer, 3);
        click(button(viewer, "Command3"));
        QCOMPARE(answerer->texts().last(), QStringLiteral("Error: No item selected to delete"));
    }

    void keeps_the_log_when_it_cannot_be_rewritten() {
        const QByteArray before = log_bytes({kStarted, kOil, kTires});
        work->write_data(kLogFile, before);
        MaintenanceLogWindow* viewer = open_viewer();
        // Row 2 in date order is the 4/20 tires entry, though it is third in the file.
        click_row(viewer, 2);
        answerer->script(MsgAnswer::Yes);
        {
            // While limit is in scope the rewrite cannot be done. The file keeps its bytes, the
            // rows and the count of 3 stay, and an error is shown.
            const FileSizeLimit limit(100);
            QVERIFY(limit.active());
            click(button(viewer, "Command3"));
        }
        QCOMPARE(answerer->texts().last(),
                 QStringLiteral("Error. Could not write to the maintenance log file. The entry "
                                "was not deleted."));
        QCOMPARE(answerer->shown().last().icon, MsgIcon::Error);
        QCOMPARE(work->read_data(kLogFile), before);
        QCOMPARE(rows_of(viewer), (QStringList{row(kStarted), row(kTires), row(kOil)}));
        QCOMPARE(state().maint_count, 3);
    }

    void prints_the_range_data() {
        QTest::addColumn<QString>("lo");
        QTest::addColumn<QString>("hi");
        QTest::addColumn<QStringList>("entry_lines");

        // The line has the same layout as the report's body lines: date and mileage in 14-wide
        // zones, three blanks, then the text.
        const auto line = [](const QString& date, const QString& mileage, const QString& text) {
            return date.leftJustified(14) + mileage.leftJustified(14) + QStringLiteral("   ") +
                   fixed_text(text);
        };
        // An end of 6/30 after the last entry is accepted for printing. The second row's range
        // lies between entries and prints none.
        QTest::newRow("range with entries")
            << "4/1/24"
            << "6/30/24"
            << QStringList{line("4/20/24", " 28100 ", "Rotate tires"),
                           line("6/10/24", " 28500 ", "Change oil and filter")};
        QTest::newRow("range without entries") << "4/21/24"
                                               << "6/9/24" << QStringList{};
    }

    void prints_the_range() {
        QFETCH(QString, lo);
        QFETCH(QString, hi);
        QFETCH(QStringList, entry_lines);
        // The file is out of date order, and the printed lines come in date order.
        write_log(*work, kCar, {kOil, kStarted, kTires});
        MaintenanceLogWindow* viewer = open_viewer();
        type_into(box(viewer, "txtlorange"), lo);
        type_into(box(viewer, "txthirange"), hi);
        // Printing first asks, with OK and Cancel, whether the printer is ready; Ok lets it go on.
        answerer->script(MsgAnswer::Ok);
        click(button(viewer, "Command1"));
        QCOMPARE(answerer->texts(),
                 QStringList{"Make sure printer is ready to print, then press OK"});
        QCOMPARE(answerer->shown().first().buttons, ui::MsgButtons::OkCancel);
        QCOMPARE(printer_->printed().size(), 1);
        // The page matches what lay_out_maint_report produces: title with today's date, heading,
        // dashes, lines and dashes.
        const QString dashes(123, QLatin1Char('-'));
        QStringList expected{QString(), "Mantivo -- Maintenance Log: 6/15/24", QString(),
                             QStringLiteral("DATE").leftJustified(14) +
                                 QStringLiteral("MILEAGE").leftJustified(14) +
                                 QStringLiteral("   DESCRIPTION"),
                             dashes};
        expected += entry_lines;
        expected += dashes;
        QCOMPARE(printer_->printed().first().as_text(), expected);
    }

    void print_cancelled_or_failed_data() {
        QTest::addColumn<MsgAnswer>("answer");
        QTest::addColumn<QString>("printer_failure");
        QTest::addColumn<QString>("lo");
        QTest::addColumn<bool>("asks");
        QTest::addColumn<QStringList>("messages");

        const QString ready = QStringLiteral("Make sure printer is ready to print, then press OK");
        const QString fatal = QStringLiteral(
            "Fatal Error: Cannot access log file, or printer is unavailable or not ready.");
        // Cancel stops after the question. A failing printer shows the fatal message after the
        // question. An empty start box gives the fatal message without asking at all.
        QTest::newRow("cancelled")
            << MsgAnswer::Cancel << QString() << "3/15/24" << true << QStringList{ready};
        QTest::newRow("printer not ready") << MsgAnswer::Ok << "not ready"
                                           << "3/15/24" << true << QStringList{ready, fatal};
        QTest::newRow("range box empty")
            << MsgAnswer::Ok << QString() << "" << false << QStringList{fatal};
    }

    void print_cancelled_or_failed() {
        QFETCH(MsgAnswer, answer);
        QFETCH(QString, printer_failure);
        QFETCH(QString, lo);
        QFETCH(bool, asks);
        QFETCH(QStringList, messages);
        write_log(*work, kCar, {kStarted, kTires});
        MaintenanceLogWindow* viewer = open_viewer();
        // The box text is set directly, and it may be empty.
        box(viewer, "txtlorange")->setText(lo);
        if (asks) {
            answerer->script(answer);
        }
        if (!printer_failure.isEmpty()) {
            // The recording printer is made to fail with this reason.
            printer_->fail_with(printer_failure);
        }
        click(button(viewer, "Command1"));
        QCOMPARE(answerer->texts(), messages);
        // Fatal messages carry the error icon, and in no row is anything printed.
        if (messages.last().startsWith(QLatin1String("Fatal"))) {
            QCOMPARE(answerer->shown().last().icon, MsgIcon::Error);
        }
        QVERIFY(printer_->printed().isEmpty());
    }

private:
    // A viewer that does not become active is still returned, with a warning in the test log.
    MaintenanceLogWindow* open_viewer() {
        auto* viewer = registry->show<MaintenanceLogWindow>(ui::ScreenId::MaintenanceLog);
        if (viewer && !activate(viewer)) {
            qWarning("The viewer did not become active");
        }
        return viewer;
    }

    // printer_ owns the recording printer that set_report_recorder hands to the viewer.
    std::unique_ptr<ui::RecordingPrinter> printer_;
};

QTEST_MAIN(TestMaintenanceLogWindow)
#include "tst_maintenance_log_window.moc"
