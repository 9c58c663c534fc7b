// The mileage and fuel update dialog opened from the main screen on fixture
// files: the box checks, the checks and questions of OK in their order, the
// bytes it writes into the fuel log and carinfo.dat, the reloaded main screen,
// the full log and a vehicle record that cannot be written.
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include "costs/cost_file.h"
#include "costs/currency_file.h"
#include "fuel/mileage_update.h"
#include "fuel/mileage_update_logic.h"
#include "result_checks.h"
#include "screen_fixture.h"
#include "status/main_screen.h"
#include "status_fixtures.h"
#include "store/input_checks.h"
#include "store/record_file.h"
#include "store/store_change.h"
#include "store/values.h"
#include "ui/twips.h"
#include "units/unit_table.h"
#include "units/units_file.h"

using namespace mantivo;
using namespace mantivo::test;
using ui::MsgAnswer;

namespace {

// File name of the fixture vehicle's fuel log; tests snapshot its bytes before OK and compare them
// afterwards, so a refused update must leave the file identical.
const QString kGasFile = QStringLiteral("Blueedan.gas");
// The date every test row starts with in init(); the date box opens showing it as 7/10/24, and a
// written vehicle record takes it as its mileage date whatever date was typed.
const QDate kToday(2024, 7, 10);

// Builds a fuel entry with the date converted by date_to_ole; gallons and mpg default to 0, as the
// creation records in these logs carry none.
GasEntry gas(QDate date, qint32 mileage, float gallons = 0, float mpg = 0) {
    return GasEntry{date_to_ole(date), mileage, gallons, mpg};
}

// The fuel logs of the fixture vehicle (27999 miles):
enum Log {
    TwoEntries,    // creation at 27700 on 3/1/24, a fill-up at 27999 on 6/1/24: 29.9 mpg
    CreationOnly,  // the creation record at 27999 on 6/1/24
    HighAverage,   // as TwoEntries with 5 gallons: 59.8 mpg
};

// TwoEntries breaks out of the switch to the shared return, which also answers any value outside
// the three; its mpg is (27999 - 27700) / 10 = 29.9, and HighAverage's is 299 / 5 = 59.8.
QList<GasEntry> fuel_log(Log log) {
    switch (log) {
        case CreationOnly:
            return {gas(QDate(2024, 6, 1), 27999)};
        case HighAverage:
            return {gas(QDate(2024, 3, 1), 27700), gas(QDate(2024, 6, 1), 27999, 5, 59.8f)};
        case TwoEntries:
            break;
    }
    return {gas(QDate(2024, 3, 1), 27700), gas(QDate(2024, 6, 1), 27999, 10, 29.9f)};
}

// The record of the fixture vehicle under test; tracking chooses "YES" or "NO" for the field the
// tests treat as fuel tracking, and "Blueedan" is the base name of its schedule, log, fuel and
// units files.
CarInfo blue(bool tracking) {
    return car("Blue Sedan", "Blueedan", "27999", tracking ? "YES" : "NO", "YES");
}

}  // namespace

// Each slot runs between init() and cleanup(), so every row starts from freshly written fixture
// files at kToday and fails if the fixture reports problems when it finishes.
class TestMileageUpdate : public QObject, private ScreenFixture {
    Q_OBJECT

private slots:
    void initTestCase() { init_gui_test_environment(); }

    // Starts the fixture on kToday with default thresholds and writes the status pictures into the
    // work folder before any screen is opened.
    void init() {
        start(kToday);
        state().set_thresholds(Thresholds{});
        write_status_pictures(*work);
    }

    // finish() closes the fixture and returns its problems as text; any text fails the row and is
    // printed with the failure.
    void cleanup() {
        const QString problems = finish();
        QVERIFY2(problems.isEmpty(), qPrintable(problems));
    }

    void opens_with_today_and_the_current_mileage_data() {
        QTest::addColumn<bool>("tracking");
        QTest::newRow("fuel tracking on") << true;
        QTest::newRow("fuel tracking off") << false;
    }

    // The date box opens with today in short month-first form, wholly selected and focused so
    // typing replaces it; the gallons box and its label are visible only when the vehicle tracks
    // fuel.
    void opens_with_today_and_the_current_mileage() {
        QFETCH(bool, tracking);
        write_vehicle(TwoEntries, tracking);
        auto* dialog = open_dialog();
        QVERIFY(dialog);
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Mantivo"));
        auto* txtdt = child<QLineEdit>(dialog, "txtdt");
        QCOMPARE(txtdt->text(), QStringLiteral("7/10/24"));
        // A selection equal to the whole text shows that the date is fully selected on opening.
        QCOMPARE(txtdt->selectedText(), txtdt->text());
        QVERIFY(txtdt->hasFocus());
        QCOMPARE(txtdt->maxLength(), 8);
        QCOMPARE(child<QLineEdit>(dialog, "txtnewmi")->maxLength(), 6);
        QCOMPARE(child<QLineEdit>(dialog, "txtnewgas")->maxLength(), 5);
        QCOMPARE(child<QLabel>(dialog, "lblcurmi")->text(), QStringLiteral("27999"));
        QCOMPARE(child<QLineEdit>(dialog, "txtnewgas")->isVisible(), tracking);
        QCOMPARE(child<QLabel>(dialog, "lblgals")->isVisible(), tracking);
    }

    // Each row types into one box, leaves it, and expects these messages in this order and this
    // text left in the box; an empty list means the box passed.
    void checks_a_box_when_the_focus_leaves_it_data() {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<QString>("shown");  // the box's text afterwards

        // Six digits are accepted and rewritten in the short form: "070524" becomes 7/5/24.
        QTest::newRow("date typed as digits") << "txtdt"
                                              << "070524" << QStringList{} << "7/5/24";
        QTest::newRow("date not in the calendar")
            << "txtdt"
            << "2/30/24" << QStringList{invalid_date_message()} << "2/30/24";
        QTest::newRow("date tomorrow")
            << "txtdt"
            << "7/11/24" << QStringList{update_date_after_today_message()} << "7/11/24";
        // Letters draw two messages in a row, first the missing mileage and then the non-numeric
        // one, so a single box check can show more than one message.
        QTest::newRow("mileage abc draws both messages")
            << "txtnewmi"
            << "abc" << QStringList{no_mileage_message(), mileage_not_numeric_message()} << "abc";
        QTest::newRow("mileage with a comma")
            << "txtnewmi"
            << "28,299" << QStringList{mileage_not_numeric_message()} << "28,299";
        QTest::newRow("gallons 12.5") << "txtnewgas"
                                      << "12.5" << QStringList{} << "12.5";
        QTest::newRow("gallons 12,5")
            << "txtnewgas"
            << "12,5" << QStringList{gallons_not_numeric_message()} << "12,5";
        // On leaving the box, 0 gallons draws the zero message; OK on the same value shows the
        // missing-gallons message instead, as a row below expects.
        QTest::newRow("gallons 0") << "txtnewgas"
                                   << "0" << QStringList{gallons_zero_message()} << "0";
    }

    void checks_a_box_when_the_focus_leaves_it() {
        QFETCH(QString, box);
        QFETCH(QString, text);
        QFETCH(QStringList, messages);
        QFETCH(QString, shown);
        write_vehicle(TwoEntries);
        auto* dialog = open_dialog();
        QVERIFY(dialog);
        auto* edit = child<QLineEdit>(dialog, box);
        // type_into comes from the fixture and fills the box as typing does, so leaving the box
        // afterwards runs the same check a user would trigger.
        type_into(edit, text);
        // Leaving for another box runs the check.
        auto* other = child<QLineEdit>(dialog, box == "txtdt" ? "txtnewmi" : "txtdt");
        click(other);
        QCOMPARE(answerer->texts(), messages);
        QCOMPARE(edit->text(), shown);
        // A box that drew a message keeps the focus; one that passed lets it go to the clicked
        // box.
        QCOMPARE(edit->hasFocus(), !messages.isEmpty());
    }

    // Each row fills all three boxes, presses Enter in the date box, scripts the answers to the
    // questions, and expects the messages in order; refocused names the box that gets the focus
    // when nothing is written.
    void ok_checks_in_order_then_writes_data() {
        QTest::addColumn<int>("log");
        QTest::addColumn<bool>("tracking");
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("mileage");
        QTest::addColumn<QString>("gallons");
        QTest::addColumn<QList<MsgAnswer>>("answers");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<QString>("refocused");  // empty: written

        using A = QList<MsgAnswer>;
        // Answer lists handed to the answerer in order; none means no question may be asked.
        const A none;
        const A yes{MsgAnswer::Yes};
        const A no{MsgAnswer::No};
        const QStringList quiet;
        const QString higher = mileage_far_higher_question();
        const QString gap = date_gap_question();
        const QString plausible = values_plausible_question();

        // The current mileage is 27999; the last entry 6/1/24; today 7/10/24.
        QTest::newRow("a plain fill-up") << int(TwoEntries) << true << "6/20/24"
                                         << "28299"
                                         << "10" << none << quiet << "";
        // 28999 - 27999 is exactly 1000 and asks nothing, while 29000 is 1001 and asks; 33.4
        // gallons keeps the economy near the 29.9 average (1000 / 33.4 ≈ 29.9), so only the
        // mileage question is involved.
        QTest::newRow("1000 miles more") << int(TwoEntries) << true << "6/20/24"
                                         << "28999"
                                         << "33.4" << none << quiet << "";
        // Yes lets the update be written; No in the next row keeps the dialog open with the focus
        // back in the mileage box.
        QTest::newRow("1001 miles more, Yes") << int(TwoEntries) << true << "6/20/24"
                                              << "29000"
                                              << "33.4" << yes << QStringList{higher} << "";
        QTest::newRow("1001 miles more, No") << int(TwoEntries) << true << "6/20/24"
                                             << "29000"
                                             << "33.4" << no << QStringList{higher} << "txtnewmi";
        // From the last entry on 6/1/24, 6/30/24 is 29 days and passes; 7/1/24 is 30 days and asks
        // the gap question.
        QTest::newRow("29 days after the last entry") << int(TwoEntries) << true << "6/30/24"
                                                      << "28299"
                                                      << "10" << none << quiet << "";
        QTest::newRow("30 days after, Yes") << int(TwoEntries) << true << "7/1/24"
                                            << "28299"
                                            << "10" << yes << QStringList{gap} << "";
        QTest::newRow("30 days after, No") << int(TwoEntries) << true << "7/1/24"
                                           << "28299"
                                           << "10" << no << QStringList{gap} << "txtdt";
        // A date after today is refused with a message rather than a question, whether it is one
        // day or a month ahead.
        QTest::newRow("a day after today")
            << int(TwoEntries) << true << "7/11/24"
            << "28299"
            << "10" << none << QStringList{update_date_after_today_message()} << "txtdt";
        QTest::newRow("today plus a month")
            << int(TwoEntries) << true << "8/10/24"
            << "28299"
            << "10" << none << QStringList{update_date_after_today_message()} << "txtdt";
        // 13/45/24 cannot be read as a date, and the invalid-date message is shown on OK, not only
        // when the box is left.
        QTest::newRow("no date, Enter in the box")
            << int(TwoEntries) << true << "13/45/24"
            << "28299"
            << "10" << none << QStringList{invalid_date_message()} << "txtdt";
        // 5/31/24 is one day before the last entry on 6/1/24 and is refused.
        QTest::newRow("earlier than the last entry")
            << int(TwoEntries) << true << "5/31/24"
            << "28299"
            << "10" << none << QStringList{date_earlier_than_last_message()} << "txtdt";
        QTest::newRow("no mileage")
            << int(TwoEntries) << true << "6/20/24"
            << ""
            << "10" << none << QStringList{no_mileage_message()} << "txtnewmi";
        QTest::newRow("mileage with a comma")
            << int(TwoEntries) << true << "6/20/24"
            << "28,299"
            << "10" << none << QStringList{mileage_not_numeric_message()} << "txtnewmi";
        // With a fill-up already in the log, repeating the current mileage is refused; with only
        // the creation record it is written, and the test then expects mpg (27999 - 27999) / 10 =
        // 0.
        QTest::newRow("current mileage again, several entries")
            << int(TwoEntries) << true << "6/20/24"
            << "27999"
            << "10" << none << QStringList{mileage_below_current_message()} << "txtnewmi";
        QTest::newRow("current mileage again, creation record only")
            << int(CreationOnly) << true << "6/20/24"
            << "27999"
            << "10" << none << quiet << "";
        QTest::newRow("gallons 12.5") << int(TwoEntries) << true << "6/20/24"
                                      << "28299"
                                      << "12.5" << none << quiet << "";
        QTest::newRow("gallons 12,5")
            << int(TwoEntries) << true << "6/20/24"
            << "28299"
            << "12,5" << none << QStringList{gallons_not_numeric_message()} << "txtnewgas";
        // The same 0 that the box check calls zero is reported on OK as missing gallons.
        QTest::newRow("gallons 0")
            << int(TwoEntries) << true << "6/20/24"
            << "28299"
            << "0" << none << QStringList{gallons_missing_message()} << "txtnewgas";
        // 300 miles on 3 gallons is 100 mpg and asks whether the values are plausible.
        QTest::newRow("100 mpg, Yes") << int(TwoEntries) << true << "6/20/24"
                                      << "28299"
                                      << "3" << yes << QStringList{plausible} << "";
        QTest::newRow("100 mpg, No") << int(TwoEntries) << true << "6/20/24"
                                     << "28299"
                                     << "3" << no << QStringList{plausible} << "txtnewgas";
        // Against the 59.8 average of HighAverage, 300 / 3.5 ≈ 85.7 mpg asks, while 300 / 4 = 75
        // mpg in the next row passes.
        QTest::newRow("85.7 mpg within half the average asks: more than 80")
            << int(HighAverage) << true << "6/20/24"
            << "28299"
            << "3.5" << no << QStringList{plausible} << "txtnewgas";
        QTest::newRow("75 mpg near a high average passes") << int(HighAverage) << true << "6/20/24"
                                                           << "28299"
                                                           << "4" << none << quiet << "";
        // With tracking off the gallons box is left empty; only the vehicle record is written and
        // no fuel log appears.
        QTest::newRow("tracking off writes the vehicle only")
            << int(TwoEntries) << false << "6/20/24"
            << "28299"
            << "" << none << quiet << "";
        // The earlier-date and repeated-mileage refusals hold when no fuel log exists.
        QTest::newRow("tracking off, earlier than the last update")
            << int(TwoEntries) << false << "5/31/24"
            << "28299"
            << "" << none << QStringList{date_earlier_than_last_message()} << "txtdt";
        QTest::newRow("tracking off, the current mileage again")
            << int(TwoEntries) << false << "6/20/24"
            << "27999"
            << "" << none << QStringList{mileage_below_current_message()} << "txtnewmi";
    }

    // Runs one row of the OK table, then checks either that nothing changed or the exact bytes
    // written to both files and the reloaded main screen.
    void ok_checks_in_order_then_writes() {
        QFETCH(int, log);
        QFETCH(bool, tracking);
        QFETCH(QString, date);
        QFETCH(QString, mileage);
        QFETCH(QString, gallons);
        QFETCH(QList<MsgAnswer>, answers);
        QFETCH(QStringList, messages);
        QFETCH(QString, refocused);
        write_vehicle(Log(log), tracking);
        // Queues one answer per expected question; the answerer hands them out in order.
        for (MsgAnswer a : answers) {
            answerer->script(a);
        }
        const QByteArray gas_before = work->read_data(kGasFile);
        const QByteArray cars_before = work->read_data(kCarInfoFile);
        // The entry count before OK, used for the expected file size and the state's count
        // afterwards.
        const int count_before = int(fuel_log(Log(log)).size());

        auto* dialog = open_dialog();
        QVERIFY(dialog);
        // Enter in the date box presses OK without any box check.
        child<QLineEdit>(dialog, "txtnewmi")->setText(mileage);
        child<QLineEdit>(dialog, "txtnewgas")->setText(gallons);
        auto* txtdt = child<QLineEdit>(dialog, "txtdt");
        txtdt->setText(date);
        QTest::keyClick(txtdt, Qt::Key_Return);

        QCOMPARE(answerer->texts(), messages);
        // A refusal or a No keeps the same dialog registered, puts the focus in the named box and
        // leaves both files byte for byte as they were.
        if (!refocused.isEmpty()) {
            QCOMPARE(registry->find<MileageUpdateDialog>(), dialog);
            QVERIFY(child<QLineEdit>(dialog, refocused)->hasFocus());
            QCOMPARE(work->read_data(kGasFile), gas_before);
            QCOMPARE(work->read_data(kCarInfoFile), cars_before);
            return;
        }

        // Written: the fuel entry as the record after the last, the vehicle's
        // record with the mileage as typed and today's date.
        QVERIFY(!registry->find<MileageUpdateDialog>());
        const qint32 miles = mileage.toInt();
        // The expected fuel entry date is read from the typed text with kToday as reference, the
        // same reading the dialog is expected to make.
        const QDate day = parse_month_first_date(date, kToday);
        if (tracking) {
            const double gals = leading_number(gallons);
            const qint32 previous = fuel_log(Log(log)).constLast().mileage;
            // The expected mpg is the distance since the last entry over the gallons, in double
            // before narrowing: for 28299 on 10 gallons after 27999 that is 300 / 10 = 30.
            const GasEntry entry = gas(day, miles, float(gals), float((miles - previous) / gals));
            // Writing pads the old last record with zeros to a full slot and appends the new
            // record unpadded, so the old bytes stay a prefix of the new file.
            QCOMPARE(
                work->read_data(kGasFile),
                gas_before + QByteArray(kSlotSize - kGasEntrySize, '\0') + encode_record(entry));
            // With two entries the file grows from kSlotSize + kGasEntrySize to 2 * kSlotSize +
            // kGasEntrySize bytes.
            QCOMPARE(work->read_data(kGasFile).size(), count_before * kSlotSize + kGasEntrySize);
        } else {
            // With tracking off OK creates no fuel log, since write_vehicle wrote none.
            QVERIFY(!work->data_exists(kGasFile));
        }
        // The expected vehicle record keeps every field except the mileage, stored as typed, and
        // the mileage date, which is today rather than the typed date.
        CarInfo updated = blue(tracking);
        updated.mileage = mileage;
        updated.mileage_date = date_to_ole(kToday);
        // The first slot, the other vehicle, is unchanged, and the fixture vehicle's record
        // follows it unpadded as the last record of the file.
        QCOMPARE(work->read_data(kCarInfoFile),
                 cars_before.left(kSlotSize) + encode_record(updated));

        // The main screen shows the vehicle again from the files.
        auto* main = registry->find<MainScreen>();
        QVERIFY(main && main->isVisible());
        // The label is expected to read "0" before the typed mileage, e.g. 028299 for 28299.
        QCOMPARE(child<QLabel>(main, "lblCurMi")->text(), QStringLiteral("0") + mileage);
        QCOMPARE(child<QLabel>(main, "lbllastdate")->text(), QStringLiteral("7/10/24"));
        if (tracking) {
            // The state's fuel entry count is one more than the fixture log after the reload; it
            // is not checked with tracking off.
            QCOMPARE(state().gas_count, count_before + 1);
        }
    }

    // The questions' thresholds in the vehicle's units: the jump of 1000
    // miles is 1500 km and 80 miles per US gallon is 30 km/L for a kilometre/
    // litre vehicle (20 miles per litre for a miles/litre one); a vehicle in
    // miles and US gallons is asked as before. The log's average is 29.9
    // (distance per fuel unit), so the figures below stay within its bounds.
    void asks_at_the_thresholds_of_the_vehicles_units_data() {
        // Two unit codes joined by a comma, split in the test and turned into the vehicle's
        // distance and fuel units.
        QTest::addColumn<QString>("units");  // distance,fuel
        QTest::addColumn<QString>("mileage");
        QTest::addColumn<QString>("gallons");
        QTest::addColumn<QStringList>("messages");
        const QString higher = mileage_far_higher_question();
        const QString plausible = values_plausible_question();
        const QStringList quiet;

        // The current mileage is 27999.
        QTest::newRow("km/l: 1500 km more") << "km,l"
                                            << "29499"
                                            << "55" << quiet;
        // In kilometres and litres, 1500 more passes and 1501 asks; in miles and US gallons 1001
        // already asks, and so do 1500 miles.
        QTest::newRow("km/l: 1501 km more") << "km,l"
                                            << "29500"
                                            << "55" << QStringList{higher};
        QTest::newRow("mi/gal: 1001 miles more") << "mi,gal"
                                                 << "29000"
                                                 << "33.4" << QStringList{higher};
        QTest::newRow("mi/gal: 1500 miles more") << "mi,gal"
                                                 << "29499"
                                                 << "50" << QStringList{higher};
        // 300 km on 10.1 L is about 29.7 km/L and passes; on 9.6 L it is 31.25 km/L and asks,
        // while the same 31.25 in miles per US gallon passes.
        QTest::newRow("km/l: 29.7 km/L") << "km,l"
                                         << "28299"
                                         << "10.1" << quiet;
        QTest::newRow("km/l: 31.25 km/L, above 30") << "km,l"
                                                    << "28299"
                                                    << "9.6" << QStringList{plausible};
        QTest::newRow("mi/gal: 31.25 mpg") << "mi,gal"
                                           << "28299"
                                           << "9.6" << quiet;
        // For miles and litres the mileage question comes at 1001 miles, and 300 / 14 ≈ 21.4 asks
        // while 300 / 16 = 18.75 passes.
        QTest::newRow("mi/l: 1001 miles more") << "mi,l"
                                               << "29000"
                                               << "55" << QStringList{higher};
        QTest::newRow("mi/l: 21.4 miles per litre, above 20") << "mi,l"
                                                              << "28299"
                                                              << "14" << QStringList{plausible};
        QTest::newRow("mi/l: 18.75 miles per litre") << "mi,l"
                                                     << "28299"
                                                     << "16" << quiet;
    }

    void asks_at_the_thresholds_of_the_vehicles_units() {
        QFETCH(QString, units);
        QFETCH(QString, mileage);
        QFETCH(QString, gallons);
        QFETCH(QStringList, messages);
        write_vehicle(TwoEntries);
        const QStringList codes = units.split(QLatin1Char(','));
        // The codes are dereferenced unchecked, so every row must use codes both parsers accept;
        // the economy figure is the same for every row.
        const VehicleUnits chosen{*distance_from_code(codes[0]), *fuel_from_code(codes[1]),
                                  EconomyFigure::KmPerLitre};
        QString error;
        QVERIFY_OK(save_vehicle_units(work->data_dir(), blue(true), chosen));
        // One No per expected message, so every question asked is declined.
        for (qsizetype i = 0; i < messages.size(); ++i) {
            answerer->script(MsgAnswer::No);
        }
        const QByteArray gas_before = work->read_data(kGasFile);

        auto* dialog = open_dialog();
        QVERIFY(dialog);
        child<QLineEdit>(dialog, "txtdt")->setText(QStringLiteral("6/20/24"));
        child<QLineEdit>(dialog, "txtnewmi")->setText(mileage);
        child<QLineEdit>(dialog, "txtnewgas")->setText(gallons);
        click(child<QPushButton>(dialog, "cmdOK"));

        QCOMPARE(answerer->texts(), messages);
        // A question answered No keeps the dialog open and writes nothing.
        QCOMPARE(registry->find<MileageUpdateDialog>() == dialog, !messages.isEmpty());
        QCOMPARE(work->read_data(kGasFile) == gas_before, !messages.isEmpty());
    }

    void refuses_when_the_units_file_is_damaged() {
        write_vehicle(TwoEntries);
        const QByteArray gas_before = work->read_data(kGasFile);
        const QByteArray cars_before = work->read_data(kCarInfoFile);
        auto* dialog = open_dialog();
        QVERIFY(dialog);
        // Damaged while the dialog is open (with a damaged file the main
        // screen does not open the dialog at all): OK reads the file again.
        work->write_data(units_file_name(QStringLiteral("Blueedan")), QByteArray("damaged\n"));
        child<QLineEdit>(dialog, "txtdt")->setText(QStringLiteral("6/20/24"));
        child<QLineEdit>(dialog, "txtnewmi")->setText(QStringLiteral("28299"));
        child<QLineEdit>(dialog, "txtnewgas")->setText(QStringLiteral("10"));
        click(child<QPushButton>(dialog, "cmdOK"));
        // The unreadable-units message is the only one, and neither file nor the open dialog
        // changes.
        QCOMPARE(answerer->texts(), QStringList{vehicle_units_unreadable_message()});
        QCOMPARE(work->read_data(kGasFile), gas_before);
        QCOMPARE(work->read_data(kCarInfoFile), cars_before);
        QCOMPARE(registry->find<MileageUpdateDialog>(), dialog);
    }

    // From 1 January 2030 on, a date of this year is read as this year, not
    // 1930, whether it is typed with two digits or four.
    void takes_a_fill_up_typed_in_2030_data() {
        QTest::addColumn<QString>("date");  // empty: the date the box opens with
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<QDate>("written");  // invalid: nothing written
        const QStringList quiet;
        // An empty date leaves the box with the date it opened with, 3/1/30, which is written as 1
        // March 2030.
        QTest::newRow("the date the box shows") << "" << quiet << QDate(2030, 3, 1);
        QTest::newRow("two-digit year") << "2/20/30" << quiet << QDate(2030, 2, 20);
        QTest::newRow("four-digit year") << "2/2/2030" << quiet << QDate(2030, 2, 2);
        // Five digits are expected to be read as 2/20/30 in 2030.
        QTest::newRow("digits only") << "22030" << quiet << QDate(2030, 2, 20);
        // 3/2/30 is the day after the fixture's today, and 1/31/30 is one day before the last
        // entry on 2/1/30.
        QTest::newRow("tomorrow") << "3/2/30" << QStringList{update_date_after_today_message()}
                                  << QDate();
        QTest::newRow("earlier than the last entry")
            << "1/31/30" << QStringList{date_earlier_than_last_message()} << QDate();
    }

    void takes_a_fill_up_typed_in_2030() {
        QFETCH(QString, date);
        QFETCH(QStringList, messages);
        QFETCH(QDate, written);
        // The row first finishes the fixture that init() started on kToday, then starts again on 1
        // March 2030 and repeats init()'s remaining steps in the same order.
        const QString problems = finish();
        QVERIFY2(problems.isEmpty(), qPrintable(problems));
        start(QDate(2030, 3, 1));
        state().set_thresholds(Thresholds{});
        write_status_pictures(*work);
        write_vehicle(TwoEntries);
        // Replaces the 2024 log written by write_vehicle with the same mileages dated 1 January
        // and 1 February 2030.
        const QList<GasEntry> log{gas(QDate(2030, 1, 1), 27700),
                                  gas(QDate(2030, 2, 1), 27999, 10, 29.9f)};
        write_records(*work, kGasFile, log);
        const QByteArray gas_before = work->read_data(kGasFile);

        auto* dialog = open_dialog();
        QVERIFY(dialog);
        auto* txtdt = child<QLineEdit>(dialog, "txtdt");
        QCOMPARE(txtdt->text(), QStringLiteral("3/1/30"));
        child<QLineEdit>(dialog, "txtnewmi")->setText(QStringLiteral("28299"));
        child<QLineEdit>(dialog, "txtnewgas")->setText(QStringLiteral("10"));
        if (!date.isEmpty()) {
            txtdt->setText(date);
        }
        QTest::keyClick(txtdt, Qt::Key_Return);

        QCOMPARE(answerer->texts(), messages);
        if (!written.isValid()) {
            QCOMPARE(work->read_data(kGasFile), gas_before);
            return;
        }
        // The written entry has 28299 - 27999 = 300 miles on 10 gallons, 30 mpg, on the date read
        // from the row.
        const GasEntry entry = gas(written, 28299, 10, 30.0f);
        QCOMPARE(work->read_data(kGasFile),
                 gas_before + QByteArray(kSlotSize - kGasEntrySize, '\0') + encode_record(entry));
    }

    void refuses_a_full_log_before_writing() {
        write_vehicle(TwoEntries);
        QList<GasEntry> full;
        // Fills the log to kMaxLogEntries: the date moves a day every two entries, the mileage 5
        // per entry, and only the first entry has no gallons.
        for (int i = 0; i < kMaxLogEntries; ++i) {
            full.append(gas(QDate(2020, 1, 1).addDays(i / 2), 20000 + 5 * i, i ? 0.2f : 0, 25));
        }
        // The last entry gets the usual 27999 on 6/1/24, so the typed 28299 is above the current
        // mileage.
        full.last() = gas(QDate(2024, 6, 1), 27999, 10, 29.9f);
        write_records(*work, kGasFile, full);
        const QByteArray gas_before = work->read_data(kGasFile);
        const QByteArray cars_before = work->read_data(kCarInfoFile);

        auto* dialog = open_dialog();
        QVERIFY(dialog);
        child<QLineEdit>(dialog, "txtnewmi")->setText(QStringLiteral("28299"));
        child<QLineEdit>(dialog, "txtnewgas")->setText(QStringLiteral("10"));
        click(child<QPushButton>(dialog, "cmdOK"));
        // The capacity message is the only text shown, and nothing is written to either file.
        QCOMPARE(answerer->texts(), QStringList{log_capacity_message()});
        QCOMPARE(work->read_data(kGasFile), gas_before);
        QCOMPARE(work->read_data(kCarInfoFile), cars_before);
        QCOMPARE(registry->find<MileageUpdateDialog>(), dialog);
    }

    void takes_the_fuel_entry_back_when_the_vehicle_record_fails() {
        write_vehicle(TwoEntries);
        const QByteArray gas_before = work->read_data(kGasFile);
        auto* dialog = open_dialog();
        QVERIFY(dialog);
        // carinfo.dat turns into a folder behind the dialog's back.
        QVERIFY(QFile::remove(work->data_path(kCarInfoFile)));
        QVERIFY(QDir(work->path() + QStringLiteral("/MNVDATA")).mkdir(kCarInfoFile));

        child<QLineEdit>(dialog, "txtdt")->setText(QStringLiteral("6/20/24"));
        child<QLineEdit>(dialog, "txtnewmi")->setText(QStringLiteral("28299"));
        child<QLineEdit>(dialog, "txtnewgas")->setText(QStringLiteral("10"));
        click(child<QPushButton>(dialog, "cmdOK"));

        // The failure is reported, and the fuel log is back to its bytes from before OK.
        QCOMPARE(answerer->texts(), QStringList{car_info_write_failure_message()});
        QCOMPARE(work->read_data(kGasFile), gas_before);
        // The in-memory state still holds the two-entry log and the old mileage string, and the
        // dialog stays open.
        QCOMPARE(state().gas_count, 2);
        QCOMPARE(state().car_list[2].mileage, QStringLiteral("27999"));
        QCOMPARE(registry->find<MileageUpdateDialog>(), dialog);
    }

    void a_log_changed_behind_the_dialog_is_not_written_over() {
        write_vehicle(TwoEntries);
        auto* dialog = open_dialog();
        QVERIFY(dialog);
        // An import from cron adds a fill-up while the dialog is open.
        QList<GasEntry> imported = fuel_log(TwoEntries);
        // The imported entry's mpg is (28200 - 27999) / 7 = 201 / 7 ≈ 28.7143.
        imported.append(GasEntry{date_to_ole(QDate(2024, 6, 10)), 28200, 7.0f, 28.7143f});
        write_records(*work, kGasFile, imported);
        const QByteArray gas_now = work->read_data(kGasFile);
        const QByteArray cars_now = work->read_data(kCarInfoFile);

        child<QLineEdit>(dialog, "txtdt")->setText(QStringLiteral("6/20/24"));
        child<QLineEdit>(dialog, "txtnewmi")->setText(QStringLiteral("28299"));
        child<QLineEdit>(dialog, "txtnewgas")->setText(QStringLiteral("10"));
        click(child<QPushButton>(dialog, "cmdOK"));

        // Nothing is saved over the imported row; the main screen shows the
        // log as it is now, for the user to enter the fill-up again.
        QCOMPARE(answerer->texts(), QStringList{records_changed_message()});
        // The records-changed message is shown with the warning icon, and both files keep the
        // imported bytes.
        QCOMPARE(answerer->shown().constLast().icon, ui::MsgIcon::Warning);
        QCOMPARE(work->read_data(kGasFile), gas_now);
        QCOMPARE(work->read_data(kCarInfoFile), cars_now);
        // QTRY_VERIFY keeps processing events until the dialog is gone; the main screen is then
        // shown with the state reloaded to three entries.
        QTRY_VERIFY(!registry->find<MileageUpdateDialog>());
        QVERIFY(registry->find<MainScreen>());
        QCOMPARE(state().gas_count, 3);
    }

    // The cost boxes name the folder's currency and the vehicle's fuel unit;
    // an update without a fuel entry takes no cost.
    void names_the_cost_boxes_data() {
        QTest::addColumn<QString>("currency");
        QTest::addColumn<QString>("fuel");
        QTest::addColumn<bool>("tracking");
        QTest::addColumn<QString>("total_caption");
        QTest::addColumn<QString>("price_caption");
        QTest::newRow("US gallons, dollars") << "USD"
                                             << "gal" << true << "Total paid (USD):"
                                             << "Price per gallon:";
        QTest::newRow("litres, euros") << "EUR"
                                       << "l" << true << "Total paid (EUR):"
                                       << "Price per litre:";
        // Without a fuel log the captions still name the currency and the vehicle's fuel unit,
        // while both cost boxes are disabled and the total box carries the no-fuel-log tip.
        QTest::newRow("no fuel log") << "GBP"
                                     << "impgal" << false << "Total paid (GBP):"
                                     << "Price per imperial gallon:";
    }

    void names_the_cost_boxes() {
        QFETCH(QString, currency);
        QFETCH(QString, fuel);
        QFETCH(bool, tracking);
        QFETCH(QString, total_caption);
        QFETCH(QString, price_caption);
        write_vehicle(TwoEntries, tracking);
        // The folder currency and the vehicle's units are saved before the dialog opens, since its
        // captions are set from them.
        QVERIFY_OK(save_folder_currency(work->data_dir(), currency));
        QVERIFY_OK(save_vehicle_units(
            work->data_dir(), blue(tracking),
            VehicleUnits{DistanceUnit::Miles, *fuel_from_code(fuel), EconomyFigure::MpgUs}));
        auto* dialog = open_dialog();
        QVERIFY(dialog);
        QCOMPARE(child<QLabel>(dialog, "lblcost")->text(), total_caption);
        QCOMPARE(child<QLabel>(dialog, "lblprice")->text(), price_caption);
        auto* total = child<QLineEdit>(dialog, "txtcost");
        QCOMPARE(total->isEnabled(), tracking);
        QCOMPARE(child<QLineEdit>(dialog, "txtprice")->isEnabled(), tracking);
        QCOMPARE(total->toolTip(), tracking ? QString() : no_fuel_log_cost_tip());
        // The window grows to the right by the cost frame only: the update's
        // frame keeps the place and the size it is drawn with.
        const QSize drawn = ui::twips_size(5160, 2880);
        QCOMPARE(dialog->size(), ui::twips_size(5160 + 15 * (124 + 6), 2880));
        // The update frame keeps its offset of 6 by 4 pixels and is 12 pixels narrower and 10
        // lower than the drawn size.
        QCOMPARE(child<QGroupBox>(dialog, "Frame1")->geometry(),
                 QRect(6, 4, drawn.width() - 12, drawn.height() - 10));
    }

    // The cost typed as the user's locale writes money, the total or the
    // price per fuel unit, reached by Tab and saved with the entry by Enter.
    void keeps_the_cost_with_the_fill_up_data() {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("currency");
        QTest::addColumn<QString>("box");  // the box typed in
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("gallons");
        // Amounts in the currency's minor units: the box not typed in shows other, and kept is the
        // total stored with the entry.
        QTest::addColumn<qint64>("other");  // what the other box shows, minor units
        QTest::addColumn<qint64>("kept");   // -1: no cost
        // 41.50 on 10 gallons fills the price with 4.15 (415), and the total 4150 is kept;
        // 1.041,50 in de_DE works the same way, giving 10415 and 104150.
        QTest::newRow("total, decimal point") << "en_US"
                                              << "USD"
                                              << "txtcost"
                                              << "41.50"
                                              << "10" << qint64(415) << qint64(4150);
        QTest::newRow("total, decimal comma") << "de_DE"
                                              << "EUR"
                                              << "txtcost"
                                              << "1.041,50"
                                              << "10" << qint64(10415) << qint64(104150);
        // Typing a price fills and keeps the total: 3.50 × 12.5 = 43.75 (4375); 3,49 × 12.5 =
        // 43.625 rounds up to 4363; 3.33 × 12.34 = 41.0922 gives 4109.
        QTest::newRow("price, decimal point") << "en_US"
                                              << "USD"
                                              << "txtprice"
                                              << "$3.50"
                                              << "12.5" << qint64(4375) << qint64(4375);
        QTest::newRow("price, decimal comma, half a cent up")
            << "de_DE"
            << "EUR"
            << "txtprice"
            << "3,49"
            << "12.5" << qint64(4363) << qint64(4363);
        QTest::newRow("price times hundredths of a gallon")
            << "en_US"
            << "USD"
            << "txtprice"
            << "3.33"
            << "12.34" << qint64(4109) << qint64(4109);
        // Yen have no minor unit, so 5000 on 10 gallons shows 500 as the price and keeps 5000.
        QTest::newRow("yen have no decimals") << "ja_JP"
                                              << "JPY"
                                              << "txtcost"
                                              << "5000"
                                              << "10" << qint64(500) << qint64(5000);
        QTest::newRow("nothing typed: no cost") << "en_US"
                                                << "USD"
                                                << "txtcost"
                                                << ""
                                                << "10" << qint64(-1) << qint64(-1);
    }

    // Types the cost with the keyboard in the row's locale, checks the other box, then moves on
    // with Tab and saves with Return on the focused widget.
    void keeps_the_cost_with_the_fill_up() {
        QFETCH(QString, locale);
        QFETCH(QString, currency);
        QFETCH(QString, box);
        QFETCH(QString, text);
        QFETCH(QString, gallons);
        QFETCH(qint64, other);
        QFETCH(qint64, kept);
        // The guard sets the default locale for this row only and restores the earlier one when
        // the test returns.
        const LocaleGuard guard{QLocale(locale)};
        write_vehicle(TwoEntries);
        QVERIFY_OK(save_folder_currency(work->data_dir(), currency));
        auto* dialog = open_dialog();
        QVERIFY(dialog);
        child<QLineEdit>(dialog, "txtdt")->setText(QStringLiteral("6/20/24"));
        child<QLineEdit>(dialog, "txtnewmi")->setText(QStringLiteral("28299"));
        auto* txtnewgas = child<QLineEdit>(dialog, "txtnewgas");
        type_into(txtnewgas, gallons);
        // Tab from the gallons to the total, to the price.
        QTest::keyClick(txtnewgas, Qt::Key_Tab);
        auto* total = child<QLineEdit>(dialog, "txtcost");
        auto* price = child<QLineEdit>(dialog, "txtprice");
        QVERIFY(total->hasFocus());
        if (box == QLatin1String("txtprice")) {
            QTest::keyClick(total, Qt::Key_Tab);
            QVERIFY(price->hasFocus());
        }
        auto* typed = child<QLineEdit>(dialog, box);
        QTest::keyClicks(typed, text);
        // The other box already shows the amount derived while typing, formatted for the currency
        // and locale, or stays empty when nothing was typed.
        QCOMPARE((box == QLatin1String("txtcost") ? price : total)->text(),
                 other < 0 ? QString() : format_money(Money{other}, currency, QLocale(locale)));
        // Tab from the total leads to the price box and from the price to the OK button, where
        // Return saves.
        QTest::keyClick(typed, Qt::Key_Tab);
        QWidget* next = box == QLatin1String("txtcost")
                            ? static_cast<QWidget*>(price)
                            : static_cast<QWidget*>(child<QPushButton>(dialog, "cmdOK"));
        QVERIFY(next->hasFocus());
        QTest::keyClick(next, Qt::Key_Return);

        QCOMPARE(answerer->texts(), QStringList());
        QVERIFY(!registry->find<MileageUpdateDialog>());
        const QList<GasEntry> log = fuel_log_now();
        QCOMPARE(log.size(), 3);
        // A costs file appears only when a cost was kept.
        QCOMPARE(work->data_exists(cost_file_name(QStringLiteral("Blueedan"))), kept >= 0);
        const Result<VehicleCosts> costs =
            read_vehicle_costs(work->data_dir(), blue(true), log, {});
        QVERIFY_OK(costs);
        const QList<EntryCost> expected =
            kept < 0 ? QList<EntryCost>{}
                     : QList<EntryCost>{{CostLog::Fuel, 3, entry_fingerprint(log[2]), kept}};
        QCOMPARE(costs->matched, expected);
    }

    // A refused amount gets its reason and nothing is written.
    void refuses_an_amount_data() {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("text");
        QTest::newRow("comma in en_US") << "en_US"
                                        << "txtcost"
                                        << "41,50";
        QTest::newRow("point in de_DE") << "de_DE"
                                        << "txtcost"
                                        << "41.5";
        QTest::newRow("negative") << "en_US"
                                  << "txtcost"
                                  << "-41.50";
        QTest::newRow("letters") << "en_US"
                                 << "txtcost"
                                 << "forty";
        // Pumps price to a tenth of a cent, never finer.
        QTest::newRow("a price in hundredths of a cent") << "en_US"
                                                         << "txtprice"
                                                         << "3.4999";
    }

    void refuses_an_amount() {
        QFETCH(QString, locale);
        QFETCH(QString, box);
        QFETCH(QString, text);
        const LocaleGuard guard{QLocale(locale)};
        write_vehicle(TwoEntries);
        QVERIFY_OK(save_folder_currency(work->data_dir(), QStringLiteral("USD")));
        const QByteArray gas_before = work->read_data(kGasFile);
        const QByteArray cars_before = work->read_data(kCarInfoFile);
        auto* dialog = open_dialog();
        QVERIFY(dialog);
        child<QLineEdit>(dialog, "txtdt")->setText(QStringLiteral("6/20/24"));
        child<QLineEdit>(dialog, "txtnewmi")->setText(QStringLiteral("28299"));
        child<QLineEdit>(dialog, "txtnewgas")->setText(QStringLiteral("10"));
        auto* typed = child<QLineEdit>(dialog, box);
        // The box is given an empty text through type_into before the keystrokes of the row are
        // typed into it.
        type_into(typed, QString());
        QTest::keyClicks(typed, text);
        QTest::keyClick(typed, Qt::Key_Return);

        // The expected reason comes from the same parser chosen by the box, price or money, and
        // must not be empty, so an empty message could not pass by comparing empty with empty.
        const QString reason =
            box == QLatin1String("txtprice")
                ? parse_unit_price(text, QStringLiteral("USD"), QLocale(locale)).error()
                : parse_money(text, QStringLiteral("USD"), QLocale(locale)).error();
        QVERIFY(!reason.isEmpty());
        QCOMPARE(answerer->texts(), QStringList{reason});
        QCOMPARE(answerer->shown().constLast().icon, ui::MsgIcon::Warning);
        QCOMPARE(registry->find<MileageUpdateDialog>(), dialog);
        // The refused box keeps the focus; neither file changes and no costs file is created.
        QVERIFY(typed->hasFocus());
        QCOMPARE(work->read_data(kGasFile), gas_before);
        QCOMPARE(work->read_data(kCarInfoFile), cars_before);
        QVERIFY(!work->data_exists(cost_file_name(QStringLiteral("Blueedan"))));
    }

    // A costs file this version cannot read: the fill-up is saved, the file
    // is left byte for byte, and the user is told once why the cost was not kept.
    void keeps_an_unreadable_costs_file_as_it_is_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("damaged") << QByteArray(
            "mantivo-costs 1\r\nvehicle=Blue Sedan\r\nfuel=x\r\n");
        QTest::newRow("another vehicle's")
            << QByteArray("mantivo-costs 1\r\nvehicle=Red Wagon\r\n");
        QTest::newRow("a newer version's")
            << QByteArray("mantivo-costs 9\r\nvehicle=Blue Sedan\r\n");
    }

    void keeps_an_unreadable_costs_file_as_it_is() {
        QFETCH(QByteArray, bytes);
        write_vehicle(TwoEntries);
        const QString costs_name = cost_file_name(QStringLiteral("Blueedan"));
        work->write_data(costs_name, bytes);
        auto* dialog = open_dialog();
        QVERIFY(dialog);
        child<QLineEdit>(dialog, "txtdt")->setText(QStringLiteral("6/20/24"));
        child<QLineEdit>(dialog, "txtnewmi")->setText(QStringLiteral("28299"));
        child<QLineEdit>(dialog, "txtnewgas")->setText(QStringLiteral("10"));
        auto* total = child<QLineEdit>(dialog, "txtcost");
        type_into(total, QStringLiteral("41"));
        // Return in the total box saves the fill-up although the costs file cannot be read.
        QTest::keyClick(total, Qt::Key_Return);

        // Exactly one message, a warning beginning with the saved-but-not-kept text; the log has
        // three entries, the costs file keeps its bytes and the dialog closes.
        QCOMPARE(answerer->texts().size(), 1);
        QVERIFY2(answerer->texts().constFirst().startsWith(
                     QStringLiteral("The entry was saved, but its cost was not kept: ")),
                 qPrintable(answerer->texts().constFirst()));
        QCOMPARE(answerer->shown().constFirst().icon, ui::MsgIcon::Warning);
        QCOMPARE(fuel_log_now().size(), 3);
        QCOMPARE(work->read_data(costs_name), bytes);
        QVERIFY(!registry->find<MileageUpdateDialog>());
    }

private:
    // The default locale, for the dialogs' boxes, while the guard lives.
    struct LocaleGuard {
        explicit LocaleGuard(const QLocale& locale) { QLocale::setDefault(locale); }
        ~LocaleGuard() { QLocale::setDefault(before); }
        LocaleGuard(const LocaleGuard&) = delete;
        LocaleGuard& operator=(const LocaleGuard&) = delete;
        const QLocale before;
    };

    // Reads the fuel log from disk, up to kMaxLogEntries entries; a failed read gives an empty
    // list, so size checks fail instead of dereferencing an error.
    QList<GasEntry> fuel_log_now() const {
        const Result<QList<GasEntry>> log =
            record_file::read_all<GasEntry>(work->data_path(kGasFile), kMaxLogEntries);
        return log ? *log : QList<GasEntry>{};
    }

    // Writes the two-vehicle carinfo.dat with the fixture vehicle in the second slot, its
    // schedule, its fuel log only when tracking, and a maintenance log with one record at 27700 on
    // 3/1/24.
    void write_vehicle(Log log, bool tracking = true) {
        write_records(*work, kCarInfoFile,
                      QList<CarInfo>{car("Red Wagon", "Red agon", "1200"), blue(tracking)});
        write_records(*work, QStringLiteral("Blueedan"), fixture_schedule());
        if (tracking) {
            write_records(*work, kGasFile, fuel_log(log));
        }
        write_records(
            *work, QStringLiteral("Blueedan.log"),
            QList<MaintEntry>{MaintEntry{date_to_ole(QDate(2024, 3, 1)), 27700,
                                         fixed_text(QStringLiteral("Maintenance Log Started"))}});
    }

    // The main screen on the fixture vehicle, then its "Update Mileage/Fuel
    // Use" button; the dialog that opens, active.
    MileageUpdateDialog* open_dialog() {
        // The vehicle name is set before the main screen is shown, so the screen opens on the
        // fixture vehicle.
        state().car_name = QStringLiteral("Blue Sedan");
        auto* main = registry->show<MainScreen>(ui::ScreenId::MainScreen);
        if (!main || !activate(main)) {
            qWarning("The main screen did not become active");
            return nullptr;
        }
        // Command1 opens the dialog; a dialog that never becomes active is still returned, with
        // only a warning, and nullptr comes back only when the main screen fails to open or
        // activate.
        click(child<QPushButton>(main, "Command1"));
        auto* dialog = registry->find<MileageUpdateDialog>();
        if (dialog && !QTest::qWaitForWindowActive(dialog)) {
            qWarning("The dialog did not become active");
        }
        return dialog;
    }
};

// Creates the application object the widgets need and runs every private slot of the class.
QTEST_MAIN(TestMileageUpdate)
#include "tst_mileage_update.moc"
