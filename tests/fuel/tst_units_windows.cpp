// A vehicle's windows and reports in its own units: the main screen's figures
// and due lists, the fill-up dialog, the fuel log window with its graph and
// report, the maintenance log and its report, for a vehicle in miles and US
// gallons (as they always were), kilometres and litres (km/L and L/100 km) and
// miles and imperial gallons. Every window is opened the user's way, from the
// main screen, which reads the units file.
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QtTest>

#include "clipped_controls.h"
#include "fuel/fuel_graph_view.h"
#include "fuel/fuel_log_window.h"
#include "fuel/mileage_update.h"
#include "fuel_window_texts.h"
#include "maintlog/add_log_entry_dialog.h"
#include "maintlog/maintenance_log_window.h"
#include "result_checks.h"
#include "screen_fixture.h"
#include "status/main_screen.h"
#include "status/service_update.h"
#include "status_fixtures.h"
#include "ui/grid.h"
#include "ui/printer.h"
#include "units/unit_captions.h"
#include "units/units_file.h"

using namespace mantivo;
using namespace mantivo::test;
using ui::MsgAnswer;

namespace {

// "km l l/100km": a vehicle's units in their codes; "" for the default ones.
VehicleUnits units_of(const QString& codes) {
    // Exactly three space-separated codes are needed; any other count, including the empty string,
    // gives a default-constructed VehicleUnits, which the data rows use for miles and US gallons.
    // Each code must be one that the lookup functions know, because their results are dereferenced
    // directly.
    const QStringList parts = codes.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (parts.size() != 3) {
        return VehicleUnits{};
    }
    return VehicleUnits{*distance_from_code(parts[0]), *fuel_from_code(parts[1]),
                        *economy_from_code(parts[2])};
}

// With fuel and figure left at zero this makes the creation record; the date is stored in OLE
// form, as the log records hold it.
GasEntry gas(QDate date, qint32 mileage, float fuel = 0, float figure = 0) {
    return GasEntry{date_to_ole(date), mileage, fuel, figure};
}

// The creation record and eight fill-ups of 40 fuel units each: four at 15
// (distance per fuel unit, as stored), then four at 10, so the economy falls.
// 4000 on 320: an average of 12.5.
QList<GasEntry> falling_log() {
    // The creation record sets the odometer at 40000 on 5 January.
    QList<GasEntry> log{gas(QDate(2024, 1, 5), 40000)};
    QDate date(2024, 1, 20);
    qint32 odometer = 40000;
    // Each fill-up adds 40 times its figure: four steps of 600 reach 42400, then four of 400 end
    // at 44000, the mileage write_vehicle gives the car, with fill-ups fifteen days apart from 20
    // January.
    for (int i = 0; i < 8; ++i) {
        const float figure = i < 4 ? 15.0f : 10.0f;
        odometer += qint32(40 * figure);
        log.append(gas(date, odometer, 40, figure));
        date = date.addDays(15);
    }
    return log;
}

}  // namespace

class TestUnitsWindows : public QObject, private ScreenFixture {
    Q_OBJECT

private slots:
    void initTestCase() { init_gui_test_environment(); }
    void init() { start(); }
    void cleanup() {
        // The recorder the report tests install is a local of that test, so it is detached here
        // before it goes out of scope; finish() then returns any problems the fixture collected,
        // and a non-empty text fails the test.
        ui::set_report_recorder(nullptr);
        const QString problems = finish();
        QVERIFY2(problems.isEmpty(), qPrintable(problems));
    }

    void main_screen_figures_data() {
        QTest::addColumn<QString>("units");
        QTest::addColumn<QStringList>("frames");    // Frame1, Frame4
        QTest::addColumn<QStringList>("captions");  // Label6 to Label9
        QTest::addColumn<QStringList>("figures");   // current, average, low (worst), high (best)

        // The figures follow falling_log: the last fill-up's 10 is current, 4000 on 320 gives
        // 12.50, and 10 and 15 are the lowest and highest stored figures.
        QTest::newRow("miles, US gallons")
            << "" << QStringList{"Current Mileage", "Service Due By Mileage"}
            << QStringList{"CURRENT MPG:", "AVERAGE MPG:", "LOW MPG:", "HI MPG:"}
            << QStringList{"10.00", "12.50", "10.00", "15.00"};
        QTest::newRow("km/L") << "km l km/l"
                              << QStringList{"Current Kilometres", "Service Due By Kilometres"}
                              << QStringList{"CURRENT KM/L:", "AVERAGE KM/L:", "LOW KM/L:",
                                             "HI KM/L:"}
                              << QStringList{"10.00", "12.50", "10.00", "15.00"};
        // The worst economy is the highest L/100 km: in red, worded "HI".
        QTest::newRow("L/100 km") << "km l l/100km"
                                  << QStringList{"Current Kilometres", "Service Due By Kilometres"}
                                  << QStringList{"CURRENT L/100 KM:", "AVERAGE L/100 KM:",
                                                 "HI L/100 KM:", "LOW L/100 KM:"}
                                  << QStringList{"10.00", "8.00", "10.00", "6.67"};
        QTest::newRow("MPG imperial")
            << "mi impgal mpg-imp" << QStringList{"Current Mileage", "Service Due By Mileage"}
            << QStringList{"CURRENT MPG (IMP):", "AVERAGE MPG (IMP):", "LOW MPG (IMP):",
                           "HI MPG (IMP):"}
            << QStringList{"10.00", "12.50", "10.00", "15.00"};
    }

    void main_screen_figures() {
        QFETCH(QString, units);
        QFETCH(QStringList, frames);
        QFETCH(QStringList, captions);
        QFETCH(QStringList, figures);
        write_vehicle(units_of(units));
        auto* main = open_main_screen();
        QVERIFY(main);
        // A complete units file raises no message box.
        QVERIFY(answerer->shown().isEmpty());
        QCOMPARE(child<QGroupBox>(main, "Frame1")->title(), frames[0]);
        QCOMPARE(child<QGroupBox>(main, "Frame4")->title(), frames[1]);
        QCOMPARE((QStringList{label(main, "Label6"), label(main, "Label7"), label(main, "Label8"),
                              label(main, "Label9")}),
                 captions);
        // For L/100 km each stored figure becomes 100 divided by it: 100/10 gives 10.00 current,
        // 100/12.5 gives 8.00 average, the worst stored 10 shows 10.00 in the third label and the
        // best 15 gives 6.67 in the fourth; the km/L and imperial rows show the stored figures
        // unchanged.
        QCOMPARE((QStringList{label(main, "lblcurgasmi"), label(main, "lblavggasmi"),
                              label(main, "lbllo"), label(main, "lblhi")}),
                 figures);
        // The trend is worked out on the stored figures: a worsening economy
        // falls, whatever figure the vehicle shows.
        QCOMPARE(label(main, "lblgasstat"), QStringLiteral("FALLING"));
        // Label8 heads the worst figure in every row, worded LOW for distance-per-fuel units and
        // HI for L/100 km, so it is red in all four.
        QCOMPARE(child<QLabel>(main, "Label8")->palette().color(QPalette::WindowText),
                 QColor(255, 0, 0));
        // An empty result means no text on the screen is cut off, even with the longer imperial
        // captions.
        const QString cut = clipped_controls(main);
        QVERIFY2(cut.isEmpty(), qPrintable(cut));
    }

    // The settings give the due window in miles (250 below, 500 above, due
    // soon 500 before); a kilometre vehicle has it scaled: 400, 800 and 800 km.
    void due_window_in_the_vehicles_units_data() {
        QTest::addColumn<QString>("units");
        QTest::addColumn<int>("due");  // the item's due mileage; the vehicle stands at 44000
        QTest::addColumn<QString>("notice");

        // Against 44000, an item 900 before is outside the miles due-soon reach, so nothing is
        // due, while the kilometre vehicle already counts it as due soon.
        QTest::newRow("miles, 900 before") << "" << 44900 << "No service items are due";
        QTest::newRow("km, 900 before")
            << "km l km/l" << 44900 << " 1 service item(s) are due soon";
        // 399 before lies beyond the 250-mile lower edge, so miles only warn that it is due soon;
        // for km it falls inside the 400 km edge and shows DUE.
        QTest::newRow("miles, 399 before") << "" << 44399 << " 1 service item(s) are due soon";
        QTest::newRow("km, 399 before") << "km l km/l" << 44399 << " 1 service item(s) are DUE!";
        // 550 past is beyond the 500-mile upper edge and so OVERDUE in miles, but within 800 km it
        // is only DUE; at 801 past the kilometre vehicle is OVERDUE too.
        QTest::newRow("miles, 550 past") << "" << 43450 << " 1 service item(s) are OVERDUE!";
        QTest::newRow("km, 550 past") << "km l l/100km" << 43450 << " 1 service item(s) are DUE!";
        QTest::newRow("km, 801 past") << "km l km/l" << 43199 << " 1 service item(s) are OVERDUE!";
    }

    void due_window_in_the_vehicles_units() {
        QFETCH(QString, units);
        QFETCH(int, due);
        QFETCH(QString, notice);
        write_vehicle(units_of(units));
        // One item, due by mileage only in this window (its date is a year off).
        QList<ServiceItem> items;
        // All kItemCount items are written, the others with zero figures, so only the first can
        // come due.
        for (int k = 1; k <= kItemCount; ++k) {
            items.append(
                item(k, QStringLiteral("Item %1").arg(k), 0, 0, 0, QDate(2024, 1, 1), false));
        }
        // The list check below expects this item's row at exactly due, from the due - 3000 and
        // 3000 passed here.
        items[0] = item(1, QStringLiteral("Change oil and filter"), 3000, 12, due - 3000,
                        QDate(2024, 5, 1));
        write_records(*work, QStringLiteral("Blueedan"), items);
        // Resetting the thresholds to their defaults means the window is always the miles one the
        // main screen scales, whatever an earlier test left in the state.
        state().set_thresholds(Thresholds{});  // the settings' defaults, as at start-up
        auto* main = open_main_screen();
        QVERIFY(main);
        QCOMPARE(list_lines(main, QStringLiteral("lstmi")),
                 QStringList{mileage_row(due, QStringLiteral("Change oil and filter"))});
        QCOMPARE(label(main, "lblsvcnotice"), notice);
        // The settings keep their miles.
        QCOMPARE(state().due_soon, qint16(500));
    }

    void a_damaged_units_file_shows_no_figures() {
        // Saving valid units and then overwriting the units file with a single distance line
        // leaves it incomplete, and the main screen must reject it.
        write_vehicle(VehicleUnits{});
        work->write_data(units_file_name(QStringLiteral("Blueedan")), QByteArray("distance=km\n"));
        auto* main = open_main_screen();
        QVERIFY(main);
        // Exactly one message is expected, the unknown-units one, shown as an error.
        QCOMPARE(answerer->texts(), QStringList{units_unknown_message()});
        QCOMPARE(answerer->shown().constFirst().icon, ui::MsgIcon::Error);
        // The fill-up, fuel log and maintenance log buttons stay disabled while the units are
        // unknown.
        for (const char* name : {"Command1", "Command8", "Command3"}) {
            QVERIFY2(!child<QPushButton>(main, name)->isEnabled(), name);
        }
        // With no known units the mileage is left blank, the economy reads N/A and no service rows
        // are listed.
        QCOMPARE(label(main, "lblCurMi"), QString());
        QCOMPARE(label(main, "lblcurgasmi"), QStringLiteral("N/A"));
        QVERIFY(list_lines(main, QStringLiteral("lstmi")).isEmpty());
        QVERIFY(!state().units_known);
    }

    void fill_up_dialog_captions_data() {
        QTest::addColumn<QString>("units");
        QTest::addColumn<QStringList>("captions");  // Label5, lblgals, Label1
        QTest::newRow("miles, US gallons")
            << "" << QStringList{"MILEAGE", "GALLONS USED", "Your current mileage is:"};
        QTest::newRow("km/L") << "km l km/l"
                              << QStringList{"KILOMETRES", "LITRES USED",
                                             "Your current kilometres are:"};
        QTest::newRow("MPG imperial")
            << "mi impgal mpg-imp"
            << QStringList{"MILEAGE", "IMP GALLONS USED", "Your current mileage is:"};
    }

    void fill_up_dialog_captions() {
        QFETCH(QString, units);
        QFETCH(QStringList, captions);
        write_vehicle(units_of(units));
        auto* main = open_main_screen();
        QVERIFY(main);
        // Command1 opens the fill-up dialog, which the registry then holds.
        click(child<QPushButton>(main, "Command1"));
        auto* dialog = registry->find<MileageUpdateDialog>();
        QVERIFY(dialog);
        QVERIFY(QTest::qWaitForWindowActive(dialog));
        QCOMPARE((QStringList{label(dialog, "Label5"), label(dialog, "lblgals"),
                              label(dialog, "Label1")}),
                 captions);
        // The current reading is the car's 44000 in every row, shown as stored without conversion.
        QCOMPARE(label(dialog, "lblcurmi"), QStringLiteral("44000"));
        const QString cut = clipped_controls(dialog);
        QVERIFY2(cut.isEmpty(), qPrintable(cut));
    }

    void fuel_log_window_data() {
        QTest::addColumn<QString>("units");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QStringList>("entry");  // the cells of the first fill-up
        QTest::addColumn<QString>("range");      // lblchartavg
        QTest::addColumn<QString>("caption");    // the graph's scale caption
        QTest::addColumn<QStringList>("scale");  // bottom and top scale labels

        // The first fill-up from falling_log: 1/20/24 at 40600, 40 units and a stored 15.
        QTest::newRow("miles, US gallons")
            << ""
            << "<DATE        |<MILEAGE  |<GALLONS|<MPG   "
            << QStringList{"1/20/24", "40600", "40.00", "15.00"} << "12.5"
            << "" << QStringList{"10.00", "15.00"};
        QTest::newRow("km/L") << "km l km/l"
                              << "<DATE        |<KILOMETRES|<LITRES |<KM/L  "
                              << QStringList{"1/20/24", "40600", "40.00", "15.00"} << "12.5"
                              << "km/L" << QStringList{"10.00", "15.00"};
        // The graph shows what the user reads: the L/100 km figures, whose
        // line rises as the consumption does.
        QTest::newRow("L/100 km") << "km l l/100km"
                                  << "<DATE        |<KILOMETRES|<LITRES |<L/100 KM"
                                  << QStringList{"1/20/24", "40600", "40.00", "6.67"} << "8."
                                  << "L/100 km" << QStringList{"6.67", "10.00"};
        QTest::newRow("MPG imperial") << "mi impgal mpg-imp"
                                      << "<DATE        |<MILEAGE  |<IMP GALLONS|<MPG (IMP)"
                                      << QStringList{"1/20/24", "40600", "40.00", "15.00"} << "12.5"
                                      << "mpg (imperial)" << QStringList{"10.00", "15.00"};
    }

    void fuel_log_window() {
        QFETCH(QString, units);
        QFETCH(QString, format);
        QFETCH(QStringList, entry);
        QFETCH(QString, range);
        QFETCH(QString, caption);
        QFETCH(QStringList, scale);
        write_vehicle(units_of(units));
        auto* window = open_fuel_log();
        QVERIFY(window);
        auto* grid = child<ui::Grid>(window, "grdfuel");
        // The grid's format carries the headings and column widths, which change with the units;
        // the imperial headings widen their columns.
        QCOMPARE(grid->format(), format);
        // Row 2 of the grid holds the first fill-up's cells.
        QCOMPARE(
            (QStringList{grid->text(2, 0), grid->text(2, 1), grid->text(2, 2), grid->text(2, 3)}),
            entry);
        QCOMPARE(label(window, "lblchartavg"), range);
        auto* graph_caption = child<QLabel>(window, "lblgraphunit");
        QCOMPARE(graph_caption->text(), caption);
        // The caption is hidden when empty, as for miles and US gallons, and visible otherwise.
        QCOMPARE(graph_caption->isVisible(), !caption.isEmpty());
        // The L/100 km row turns 15 into 100/15 = 6.67 for the first fill-up and scales the graph
        // from 6.67 to 10.00, its best and worst; the other rows keep 10.00 to 15.00.
        const GasGraph& graph = window->graph();
        QCOMPARE((QStringList{graph.scale_texts.constFirst(), graph.scale_texts.constLast()}),
                 scale);

        // The four columns show whole beside the graph, the caption above it,
        // and no text is cut off.
        int columns = 0;
        // Summing every column's width and comparing it with the viewport checks that no column
        // needs horizontal scrolling.
        for (int c = 0; c < grid->model()->columnCount(); ++c) {
            columns += grid->columnWidth(c);
        }
        QVERIFY2(columns <= grid->viewport()->width(),
                 qPrintable(QStringLiteral("%1 > %2").arg(columns).arg(grid->viewport()->width())));
        const QRect graph_place = child<GasGraphView>(window, "picgraph")->geometry();
        // The scale caption must sit clear of the graph's drawing area.
        QVERIFY(!graph_caption->geometry().intersects(graph_place));
        const QString cut = clipped_controls(window);
        QVERIFY2(cut.isEmpty(), qPrintable(cut));
    }

    void fuel_report_data() {
        QTest::addColumn<QString>("units");
        QTest::addColumn<QStringList>("headings");
        QTest::addColumn<QString>("economy");  // of the first fill-up
        QTest::addColumn<QString>("total");    // the range's economy

        // The L/100 km row prints its values zero-padded: 100/15 as 06.67 and 100/12.5 as 08.00.
        QTest::newRow("miles, US gallons")
            << "" << QStringList{"DATE", "MILEAGE", "GALS", "MPG"} << "15.00"
            << "12.50";
        QTest::newRow("km/L") << "km l km/l" << QStringList{"DATE", "KILOMETRES", "LITRES", "KM/L"}
                              << "15.00"
                              << "12.50";
        QTest::newRow("L/100 km") << "km l l/100km"
                                  << QStringList{"DATE", "KILOMETRES", "LITRES", "L/100 KM"}
                                  << "06.67"
                                  << "08.00";
        QTest::newRow("MPG imperial")
            << "mi impgal mpg-imp" << QStringList{"DATE", "MILEAGE", "IMP GALS", "MPG (IMP)"}
            << "15.00"
            << "12.50";
    }

    void fuel_report() {
        QFETCH(QString, units);
        QFETCH(QStringList, headings);
        QFETCH(QString, economy);
        QFETCH(QString, total);
        write_vehicle(units_of(units));
        ui::RecordingPrinter recorder;
        // Reports printed from here on go to this recorder, which keeps each one; cleanup detaches
        // it.
        ui::set_report_recorder(&recorder);
        auto* window = open_fuel_log();
        QVERIFY(window);
        // Queues an Ok for the message box the print command is expected to show before the report
        // is recorded.
        answerer->script(MsgAnswer::Ok);
        click(child<QPushButton>(window, "Command1"));
        QCOMPARE(recorder.printed().size(), 1);
        const QStringList lines = recorder.printed().constFirst().as_text();
        // Fifteen lines: 5 before the entries, one for each of the eight fill-ups, and 2 closing
        // lines that end with the totals.
        QCOMPARE(lines.size(), 5 + 8 + 2);
        QCOMPARE(lines[3], zones(headings));
        QCOMPARE(lines[5], zones({"1/20/24", "40600", "40.00", economy}));
        // 3400 from the first fill-up of the range to the last, on 320.
        QCOMPARE(lines.constLast(), zones({"Totals:", "3400", "320.00", total}));
    }

    void maintenance_log_and_report_data() {
        QTest::addColumn<QString>("units");
        QTest::addColumn<QString>("heading");
        QTest::newRow("miles") << ""
                               << "MILEAGE";
        QTest::newRow("km") << "km l l/100km"
                            << "KILOMETRES";
    }

    void maintenance_log_and_report() {
        QFETCH(QString, units);
        QFETCH(QString, heading);
        write_vehicle(units_of(units));
        ui::RecordingPrinter recorder;
        ui::set_report_recorder(&recorder);
        auto* main = open_main_screen();
        QVERIFY(main);
        click(child<QPushButton>(main, "Command3"));
        // Command3 opens the maintenance log window.
        auto* viewer = registry->find<MaintenanceLogWindow>();
        QVERIFY(viewer);
        QVERIFY(QTest::qWaitForWindowActive(viewer));
        // The column keeps its 14 characters.
        QCOMPARE(child<ui::Grid>(viewer, "grdmaint")->format(),
                 QStringLiteral("<DATE") + QString(9, QLatin1Char(' ')) + QStringLiteral("|<") +
                     heading.leftJustified(13) + QStringLiteral("|<DESCRIPTION") +
                     QString(95, QLatin1Char(' ')));
        answerer->script(MsgAnswer::Ok);
        click(child<QPushButton>(viewer, "Command1"));
        QCOMPARE(recorder.printed().size(), 1);
        // Only the first 28 characters, the date and heading zones, are compared, padded to 28 so
        // a shorter zones text still matches.
        QCOMPARE(recorder.printed().constFirst().as_text().at(3).left(28),
                 zones({"DATE", heading}).leftJustified(28));
        // The add-entry dialog heads its mileage box the same way.
        click(child<QPushButton>(viewer, "btnaddentry"));
        auto* add = registry->find<AddLogEntryDialog>();
        QVERIFY(add);
        QCOMPARE(label(add, "Label2"), heading);
        const QString cut = clipped_controls(add);
        QVERIFY2(cut.isEmpty(), qPrintable(cut));
    }

    void service_update_captions_data() {
        QTest::addColumn<QString>("units");
        QTest::addColumn<QStringList>("captions");  // lblm, Label6, Label3
        QTest::newRow("miles") << "" << QStringList{"Miles", "Mileage:", "Date/Mileage:"};
        QTest::newRow("km") << "km l km/l" << QStringList{"km", "Kilometres:", "Date/Kilometres:"};
    }

    void service_update_captions() {
        QFETCH(QString, units);
        QFETCH(QStringList, captions);
        write_vehicle(units_of(units));
        auto* main = open_main_screen();
        QVERIFY(main);
        // The first service row is selected before btnDueByMi opens the update dialog for it.
        auto* list = child<QListWidget>(main, "lstmi");
        QVERIFY(list->count() > 0);
        list->setCurrentRow(0);
        click(child<QPushButton>(main, "btnDueByMi"));
        auto* dialog = registry->find<ServiceUpdateDialog>();
        QVERIFY(dialog);
        QCOMPARE(
            (QStringList{label(dialog, "lblm"), label(dialog, "Label6"), label(dialog, "Label3")}),
            captions);
        const QString cut = clipped_controls(dialog);
        QVERIFY2(cut.isEmpty(), qPrintable(cut));
    }

private:
    void write_vehicle(const VehicleUnits& units) {
        // "Blueedan" names the files the vehicle's records and units are stored under, and 44000
        // is its mileage, matching the last fill-up of falling_log.
        const CarInfo blue =
            car(QStringLiteral("Blue Sedan"), QStringLiteral("Blueedan"), QStringLiteral("44000"));
        // The vehicle, its gas log and pictures are written first, then the chosen units are saved
        // to the units file that the main screen reads when opened.
        write_fixture_vehicle(*work, blue);
        write_records(*work, QStringLiteral("Blueedan.gas"), falling_log());
        write_status_pictures(*work);
        QString error;
        QVERIFY_OK(save_vehicle_units(work->data_dir(), blue, units));
    }

    MainScreen* open_main_screen() {
        // The main screen reads the units file of the named car, so the name is set before it is
        // shown.
        state().car_name = QStringLiteral("Blue Sedan");
        auto* main = registry->show<MainScreen>(ui::ScreenId::MainScreen);
        // A screen that fails to become active only draws a warning; the caller still gets it, and
        // its own checks decide the result.
        if (main && !activate(main)) {
            qWarning("The main screen did not become active");
        }
        return main;
    }

    FuelLogWindow* open_fuel_log() {
        auto* main = open_main_screen();
        if (!main) {
            return nullptr;
        }
        // The fuel log is opened by its button and then looked up in the registry; a null return
        // lets the caller's QVERIFY fail.
        click(child<QPushButton>(main, "Command8"));
        auto* window = registry->find<FuelLogWindow>();
        if (window && !QTest::qWaitForWindowActive(window)) {
            qWarning("The fuel log window did not become active");
        }
        return window;
    }
};

QTEST_MAIN(TestUnitsWindows)
#include "tst_units_windows.moc"
