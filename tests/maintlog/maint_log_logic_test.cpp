// The maintenance log's rules without a window: the date order of the table,
// loading the file, the date range and its one-time widening, the checks of
// Refresh and Delete Entry, and the add-entry dialog's checks and entry.
#include <QtTest>
#include <algorithm>

#include "../store/file_size_limit.h"
#include "maint_fixtures.h"
#include "maintlog/maint_log_logic.h"
#include "store/input_checks.h"
#include "store/ole_date.h"
#include "store/values.h"

using namespace mantivo;
using namespace mantivo::test;

using RefreshStep = RefreshOutcome::Step;
using DeleteStep = DeleteOutcome::Step;

// Registered so the data columns and QFETCH can carry the outcome steps and the position lists.
Q_DECLARE_METATYPE(RefreshStep)
Q_DECLARE_METATYPE(DeleteStep)
Q_DECLARE_METATYPE(QList<int>)

namespace {

// Car file name of every test log; the log itself is kCar plus ".log".
const QString kCar = QStringLiteral("Blueedan");
// The day that all typed dates are read against and that the dialog checks compare with.
const QDate kToday(2024, 6, 15);

// Entries written as "m/d/yy text".
QList<MaintEntry> entries_of(const QStringList& lines) {
    // Splits each line at its first space into date text and entry text; mileages run 1100, 1200
    // and so on, because the += happens before each entry is made, so no two entries are equal.
    QList<MaintEntry> list;
    int mileage = 1000;
    for (const QString& line : lines) {
        const qsizetype blank = line.indexOf(QLatin1Char(' '));
        list.append(
            entry(read_box_date(line.left(blank), kToday), mileage += 100, line.mid(blank + 1)));
    }
    return list;
}

// Reads positions 1 to count, trimmed because stored texts are padded with spaces to 70
// characters.
QStringList texts_of(const std::vector<MaintEntry>& log, int count) {
    QStringList texts;
    for (int i = 1; i <= count; ++i) {
        texts.append(log[i].text.trimmed());
    }
    return texts;
}

// A log of three entries: 3/15/24, 4/20/24, 6/10/24.
std::vector<MaintEntry> three_entries() {
    // Positions 1 to 3 hold these three entries; position 0 and the rest stay default.
    return table(entries_of({"3/15/24 first", "4/20/24 middle", "6/10/24 last"}));
}

}  // namespace

class MaintLogLogicTest : public QObject {
    Q_OBJECT

private slots:
    // Each row gives the file order and the order shown after sorting; the rows with a repeated
    // 5/1/24 check that equal dates keep their file order, as with B, C and E after D.
    void sorts_by_date_data() {
        QTest::addColumn<QStringList>("file");
        QTest::addColumn<QStringList>("shown");

        QTest::newRow("one entry") << QStringList{"3/1/24 A"} << QStringList{"A"};
        QTest::newRow("already in date order")
            << QStringList{"3/1/24 A", "4/1/24 B", "5/1/24 C"} << QStringList{"A", "B", "C"};
        QTest::newRow("a service posted with an old date")
            << QStringList{"3/1/24 A", "6/1/24 B", "4/15/24 C"} << QStringList{"A", "C", "B"};
        QTest::newRow("equal dates keep their file order")
            << QStringList{"3/1/24 A", "5/1/24 B", "5/1/24 C", "4/1/24 D", "5/1/24 E"}
            << QStringList{"A", "D", "B", "C", "E"};
        QTest::newRow("reverse order")
            << QStringList{"6/1/24 A", "5/1/24 B", "5/1/24 C", "1/1/99 D"}
            << QStringList{"D", "B", "C", "A"};
    }

    // Only positions 1 to count are sorted; table() leaves position 0 default, and it must stay
    // that way.
    void sorts_by_date() {
        QFETCH(QStringList, file);
        QFETCH(QStringList, shown);
        std::vector<MaintEntry> log = table(entries_of(file));
        sort_maint_log(log, int(file.size()));
        QCOMPARE(texts_of(log, int(file.size())), shown);
        QCOMPARE(log[0], MaintEntry{});  // position 0 stays unused
    }

    // The neighbour exchanges give the order of a stable sort by date.
    void sort_gives_the_order_of_a_stable_sort() {
        // 400 entries over only 12 possible days from a fixed linear congruential sequence, so
        // there are many ties; mileage and text both equal i, so every entry differs and any
        // reordering among equal dates fails the comparison.
        QList<MaintEntry> entries;
        quint32 seed = 12345;
        for (int i = 0; i < 400; ++i) {
            seed = seed * 1103515245u + 12345u;
            entries.append(
                entry(QDate(2024, 1, 1).addDays((seed >> 16) % 12), i, QString::number(i)));
        }
        std::vector<MaintEntry> log = table(entries);
        sort_maint_log(log, int(entries.size()));

        // The reference order: std::stable_sort on the same list, by date alone.
        std::stable_sort(entries.begin(), entries.end(),
                         [](const MaintEntry& a, const MaintEntry& b) { return a.date < b.date; });
        for (int i = 0; i < entries.size(); ++i) {
            QCOMPARE(log[i + 1], entries[i]);
        }
    }

    // Whole-file fixtures with the expected result, entry count and shown texts; an empty shown
    // list skips the text check.
    void loads_the_log_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<int>("count");
        QTest::addColumn<QStringList>("shown");

        QTest::newRow("only the first entry")
            << log_bytes({started()}) << true << 1 << QStringList{"Maintenance Log Started"};
        QTest::newRow("file out of date order")
            << log_bytes(entries_of({"3/1/24 A", "6/1/24 B", "4/15/24 C"})) << true << 3
            << QStringList{"A", "C", "B"};
        QTest::newRow("no record") << QByteArray() << true << 0 << QStringList{};
        // An append cut off by an older program: the complete entries open.
        QTest::newRow("last record cut short")
            << log_bytes({started(), started()}).left(kSlotSize + 40) << true << 1
            << QStringList{"Maintenance Log Started"};
        // Exactly kMaxLogEntries records make the largest log that loads; one more slot of
        // kSlotSize bytes, even of junk, makes the load fail with a count of 0.
        const QByteArray full = log_bytes(QList<MaintEntry>(kMaxLogEntries, started()));
        QTest::newRow("1500 records") << full << true << kMaxLogEntries << QStringList{};
        QTest::newRow("1501 records")
            << full + QByteArray(kSlotSize, 'x') << false << 0 << QStringList{};
    }

    // maint_count starts at 7 so that each row shows the load sets it, to 0 on a refused file; the
    // error is empty exactly when the load succeeds, and the file bytes never change.
    void loads_the_log() {
        QFETCH(QByteArray, file);
        QFETCH(bool, ok);
        QFETCH(int, count);
        QFETCH(QStringList, shown);
        TempWorkDir work;
        work.write_data(kCar + QStringLiteral(".log"), file);
        SharedState state;
        state.car_file = kCar;
        state.maint_count = 7;
        QString error;
        QCOMPARE(load_maint_log(state, work.data_dir(), error), ok);
        QCOMPARE(error.isEmpty(), ok);
        QCOMPARE(state.maint_count, count);
        if (!shown.isEmpty()) {
            QCOMPARE(texts_of(state.maint_log, state.maint_count), shown);
        }
        QCOMPARE(work.read_data(kCar + QStringLiteral(".log")), file);  // only read
    }

    // A log that does not exist loads as empty, and the load does not create it.
    void a_missing_log_has_no_entries() {
        TempWorkDir work;
        SharedState state;
        state.car_file = kCar;
        QString error;
        QVERIFY(load_maint_log(state, work.data_dir(), error));
        QCOMPARE(state.maint_count, 0);
        QVERIFY(!work.data_exists(kCar + QStringLiteral(".log")));
    }

    // The widen flag goes in and comes back out. As the rows show, with the flag set an end before
    // the last entry is moved to that entry's date, a start after the last entry is moved to that
    // entry's date, and the flag is then cleared. With the flag clear, the typed dates are used as
    // they are and may select nothing.
    void fills_the_range_data() {
        QTest::addColumn<QString>("lo");
        QTest::addColumn<QString>("hi");
        QTest::addColumn<bool>("widen");
        QTest::addColumn<QString>("used_lo");
        QTest::addColumn<QString>("used_hi");
        QTest::addColumn<QList<int>>("positions");
        QTest::addColumn<bool>("widen_after");

        QTest::newRow("whole log: no widening, the flag stays")
            << "3/15/24"
            << "6/10/24" << true << "3/15/24"
            << "6/10/24" << QList<int>{1, 2, 3} << true;
        QTest::newRow("end before the last entry widens once")
            << "3/15/24"
            << "5/1/24" << true << "3/15/24"
            << "6/10/24" << QList<int>{1, 2, 3} << false;
        QTest::newRow("no widening without the flag") << "3/15/24"
                                                      << "5/1/24" << false << "3/15/24"
                                                      << "5/1/24" << QList<int>{1, 2} << false;
        QTest::newRow("start after the last entry widens the start")
            << "7/1/24"
            << "8/1/24" << true << "6/10/24"
            << "8/1/24" << QList<int>{3} << false;
        QTest::newRow("ends inclusive") << "4/20/24"
                                        << "4/20/24" << false << "4/20/24"
                                        << "4/20/24" << QList<int>{2} << false;
        QTest::newRow("range between entries") << "4/21/24"
                                               << "6/9/24" << false << "4/21/24"
                                               << "6/9/24" << QList<int>{} << false;
    }

    // update_maint_range takes widen by reference, which is why widen is compared after the call;
    // each widened flag must be set exactly when that end's used date differs from the typed text.
    void fills_the_range() {
        QFETCH(QString, lo);
        QFETCH(QString, hi);
        QFETCH(bool, widen);
        QFETCH(QString, used_lo);
        QFETCH(QString, used_hi);
        QFETCH(QList<int>, positions);
        QFETCH(bool, widen_after);
        const std::vector<MaintEntry> log = three_entries();
        const RangeFill fill = update_maint_range(log, 3, lo, hi, kToday, widen);
        QCOMPARE(short_date(fill.lo), used_lo);
        QCOMPARE(short_date(fill.hi), used_hi);
        QCOMPARE(fill.hi_widened, hi != used_hi);
        QCOMPARE(fill.lo_widened, lo != used_lo);
        QCOMPARE(fill.positions, positions);
        QCOMPARE(widen, widen_after);
    }

    // Start dates are checked against the first entry and end dates against the last, but the rows
    // show the test is not by day. 3/1/24 passes although the first entry is 3/15/24, as does
    // March of an earlier year, while 2/28/24 is refused. Likewise 6/30/24 and June of a later
    // year pass, and 7/1/24 does not.
    void checks_the_refresh_data() {
        QTest::addColumn<QString>("lo");
        QTest::addColumn<QString>("hi");
        QTest::addColumn<RefreshStep>("step");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("start_box");

        // Messages are compared whole, including the trailing space of the two back messages.
        const QString back1 = QStringLiteral(
            "First date is invalid. Too far back! You don't have records that old. ");
        const QString forward1 = QStringLiteral(
            "First date is invalid. Too far forward. You don't have records for that date!");
        const QString back2 = QStringLiteral(
            "Second date is invalid. Too far back! You don't have records that old. ");
        const QString forward2 = QStringLiteral(
            "Second date is invalid. Too far forward. You don't have records for that date!");

        QTest::newRow("whole log") << "3/15/24"
                                   << "6/10/24" << RefreshStep::Refill << QString() << true;
        QTest::newRow("start 1 March, first entry 15 March")
            << "3/1/24"
            << "6/10/24" << RefreshStep::Refill << QString() << true;
        QTest::newRow("start 28 February") << "2/28/24"
                                           << "6/10/24" << RefreshStep::Refuse << back1 << true;
        QTest::newRow("start in March of an earlier year")
            << "3/1/20"
            << "6/10/24" << RefreshStep::Refill << QString() << true;
        QTest::newRow("start after the last entry")
            << "6/11/24"
            << "6/30/24" << RefreshStep::Refuse << forward1 << true;
        QTest::newRow("end before the first entry")
            << "3/15/24"
            << "3/14/24" << RefreshStep::Refuse << back2 << false;
        QTest::newRow("end in the last entry's month")
            << "3/15/24"
            << "6/30/24" << RefreshStep::Refill << QString() << true;
        QTest::newRow("end in the month after")
            << "3/15/24"
            << "7/1/24" << RefreshStep::Refuse << forward2 << false;
        QTest::newRow("end in June of a later year")
            << "3/15/24"
            << "6/1/25" << RefreshStep::Refill << QString() << true;
        QTest::newRow("start no date")
            << ""
            << "6/10/24" << RefreshStep::Refuse << invalid_date_message() << true;
        QTest::newRow("end no date")
            << "3/15/24"
            << "13/1/24" << RefreshStep::Refuse << invalid_date_message() << false;
    }

    // start_box tells which box a refusal concerns; it is false only in the rows that refuse the
    // end date.
    void checks_the_refresh() {
        QFETCH(QString, lo);
        QFETCH(QString, hi);
        QFETCH(RefreshStep, step);
        QFETCH(QString, message);
        QFETCH(bool, start_box);
        const RefreshOutcome outcome = refresh_outcome(three_entries(), 3, lo, hi, kToday);
        QCOMPARE(outcome.step, step);
        QCOMPARE(outcome.message, message);
        QCOMPARE(outcome.start_box, start_box);
    }

    // With one entry or none, Refresh does nothing whatever the boxes hold, even unreadable text.
    void refresh_of_a_single_entry_does_nothing() {
        const std::vector<MaintEntry> log = table({started()});
        QCOMPARE(
            refresh_outcome(log, 1, QStringLiteral("1/1/20"), QStringLiteral("x"), kToday).step,
            RefreshStep::Nothing);
        QCOMPARE(refresh_outcome(log, 0, QString(), QString(), kToday).step, RefreshStep::Nothing);
    }

    // row is the clicked shown row, 1-based; rows maps each shown row to its log position;
    // position is the log position to delete. With rows {2, 4}, row 2 is position 4 and row 3 has
    // no entry, and position 1 is refused as the first entry even in a narrowed list.
    void checks_the_deletion_data() {
        QTest::addColumn<bool>("clicked");
        QTest::addColumn<int>("row");
        QTest::addColumn<QList<int>>("rows");
        QTest::addColumn<DeleteStep>("step");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("position");

        const QString none = QStringLiteral("Error: No item selected to delete");
        const QString first = QStringLiteral("Error: You can't delete the first entry!");
        const QString ask = QStringLiteral("Are you sure you want to delete the selected entry?");
        QTest::newRow("no click yet")
            << false << 2 << QList<int>{1, 2, 3, 4} << DeleteStep::Refuse << none << 0;
        QTest::newRow("first entry")
            << true << 1 << QList<int>{1, 2, 3, 4} << DeleteStep::Refuse << first << 0;
        QTest::newRow("third row")
            << true << 3 << QList<int>{1, 2, 3, 4} << DeleteStep::Ask << ask << 3;
        QTest::newRow("narrowed range, second shown row")
            << true << 2 << QList<int>{2, 4} << DeleteStep::Ask << ask << 4;
        QTest::newRow("narrowed range, empty row")
            << true << 3 << QList<int>{2, 4} << DeleteStep::Refuse << none << 0;
        QTest::newRow("narrowed range, first entry shown")
            << true << 1 << QList<int>{1, 2} << DeleteStep::Refuse << first << 0;
        QTest::newRow("row beyond the log")
            << true << 5 << QList<int>{1, 2, 3, 4} << DeleteStep::Refuse << none << 0;
    }

    // The log holds 4 entries in every row; position is 0 whenever the step is Refuse.
    void checks_the_deletion() {
        QFETCH(bool, clicked);
        QFETCH(int, row);
        QFETCH(QList<int>, rows);
        QFETCH(DeleteStep, step);
        QFETCH(QString, message);
        QFETCH(int, position);
        const DeleteOutcome outcome = delete_outcome(clicked, row, 4, rows);
        QCOMPARE(outcome.step, step);
        QCOMPARE(outcome.message, message);
        QCOMPARE(outcome.position, position);
    }

    // entries_without gives the other entries in order, for rewriting the file; remove_position
    // closes the gap in the table, lowers the count and leaves position 3 with no text.
    void removes_an_entry() {
        std::vector<MaintEntry> log = table(entries_of({"3/1/24 A", "4/1/24 B", "5/1/24 C"}));
        const QList<MaintEntry> kept = entries_without(log, 3, 2);
        QCOMPARE(kept, (QList<MaintEntry>{log[1], log[3]}));
        int count = 3;
        remove_position(log, count, 2);
        QCOMPARE(count, 2);
        QCOMPARE(texts_of(log, 3), (QStringList{"A", "C", ""}));
    }

    // shown is the date rewritten in short form: the digits 061424 become 6/14/24. A future date
    // is refused but still rewritten, while an unreadable date gives the invalid-date message and
    // no text.
    void checks_the_entry_date_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("shown");

        QTest::newRow("today") << "6/15/24" << QString() << "6/15/24";
        QTest::newRow("digits of yesterday") << "061424" << QString() << "6/14/24";
        QTest::newRow("tomorrow") << "6/16/24"
                                  << "Invalid Date! Can't be greater than current date!"
                                  << "6/16/24";
        QTest::newRow("no date") << "2/30/24" << invalid_date_message() << QString();
    }

    // maint_date_refusal fills date_text itself; maint_date_rewritten gives the same text, or
    // nothing where the date cannot be read.
    void checks_the_entry_date() {
        QFETCH(QString, typed);
        QFETCH(QString, message);
        QFETCH(QString, shown);
        QString date_text;
        QCOMPARE(maint_date_refusal(typed, kToday, date_text), message);
        QCOMPARE(date_text, shown);
        QCOMPARE(maint_date_rewritten(typed, kToday).value_or(QString()), shown);
    }

    // The current mileage is 5000: equal, lower and empty input pass, 5001 is refused, and a comma
    // or period is refused with its own message.
    void checks_the_entry_mileage_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");

        const QString not_digits =
            QStringLiteral("Invalid Input. No commas, periods, or non-numeric data allowed.");
        QTest::newRow("current mileage") << "5000" << QString();
        QTest::newRow("1000 below") << "4000" << QString();
        QTest::newRow("empty") << "" << QString();
        QTest::newRow("one above") << "5001"
                                   << "Invalid mileage. Cannot be greater than current mileage.";
        QTest::newRow("comma") << "4,000" << not_digits;
        QTest::newRow("period") << "4000.5" << not_digits;
    }

    void checks_the_entry_mileage() {
        QFETCH(QString, typed);
        QFETCH(QString, message);
        QCOMPARE(maint_mileage_refusal(typed, 5000), message);
    }

    // The rows match a limit of two calendar months before today, with the day cut to the end of a
    // shorter month. From 30 April 2024 the limit is 29 February, so only 28 February asks; in
    // 2023 the limit is 28 February itself, and from 31 May it is 31 March.
    void asks_about_an_old_date_data() {
        QTest::addColumn<QDate>("today");
        QTest::addColumn<QDate>("date");
        QTest::addColumn<bool>("asks");

        QTest::newRow("exactly two months") << QDate(2024, 6, 15) << QDate(2024, 4, 15) << false;
        QTest::newRow("one day more") << QDate(2024, 6, 15) << QDate(2024, 4, 14) << true;
        QTest::newRow("30 April to 29 February")
            << QDate(2024, 4, 30) << QDate(2024, 2, 29) << false;
        QTest::newRow("30 April to 28 February")
            << QDate(2024, 4, 30) << QDate(2024, 2, 28) << true;
        QTest::newRow("30 April 2023 to 28 February")
            << QDate(2023, 4, 30) << QDate(2023, 2, 28) << false;
        QTest::newRow("31 May to 31 March") << QDate(2023, 5, 31) << QDate(2023, 3, 31) << false;
        QTest::newRow("31 May to 30 March") << QDate(2023, 5, 31) << QDate(2023, 3, 30) << true;
        QTest::newRow("over the new year") << QDate(2024, 1, 31) << QDate(2023, 11, 30) << false;
    }

    void asks_about_an_old_date() {
        QFETCH(QDate, today);
        QFETCH(QDate, date);
        QFETCH(bool, asks);
        QCOMPARE(is_old_entry_date(date, today), asks);
    }

    // Mileages within 1000 of the current 5000, on either side, pass; 3999.5 asks, so a fraction
    // past the limit counts.
    void asks_about_a_far_mileage_data() {
        QTest::addColumn<double>("mileage");
        QTest::addColumn<bool>("asks");
        QTest::newRow("5000") << 5000.0 << false;
        QTest::newRow("4000") << 4000.0 << false;
        QTest::newRow("6000") << 6000.0 << false;
        QTest::newRow("3999") << 3999.0 << true;
        QTest::newRow("6001") << 6001.0 << true;
        QTest::newRow("3999.5") << 3999.5 << true;
    }

    void asks_about_a_far_mileage() {
        QFETCH(double, mileage);
        QFETCH(bool, asks);
        QCOMPARE(is_far_mileage(mileage, 5000), asks);
    }

    // For a kilometre vehicle the 1000 miles are 1500 km, either way.
    void asks_about_a_far_mileage_in_kilometres_data() {
        QTest::addColumn<double>("mileage");
        QTest::addColumn<bool>("asks");
        // 3999 asks for the miles case above but not here.
        QTest::newRow("1001 less") << 3999.0 << false;
        QTest::newRow("1500 less") << 3500.0 << false;
        QTest::newRow("1501 less") << 3499.0 << true;
        QTest::newRow("1500 more") << 6500.0 << false;
        QTest::newRow("1501 more") << 6501.0 << true;
    }

    // Unlike the tests above, the vehicle's units are passed, here kilometres and litres.
    void asks_about_a_far_mileage_in_kilometres() {
        QFETCH(double, mileage);
        QFETCH(bool, asks);
        const VehicleUnits km{DistanceUnit::Kilometres, FuelUnit::Litres,
                              EconomyFigure::KmPerLitre};
        QCOMPARE(is_far_mileage(mileage, 5000, km), asks);
    }

    // The stored text is padded with spaces or cut to exactly 70 characters, and the mileage is
    // rounded half to even: 12.5 becomes 12 and 13.5 becomes 14.
    void builds_the_entry_data() {
        QTest::addColumn<double>("mileage");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("stored_mileage");
        QTest::addColumn<QString>("stored_text");

        const QString sixty = QString(20, QLatin1Char('a')) + QString(20, QLatin1Char('b')) +
                              QString(20, QLatin1Char('c'));
        QTest::newRow("empty text") << 5000.0 << "" << 5000 << QString(70, QLatin1Char(' '));
        QTest::newRow("60 characters")
            << 5000.0 << sixty << 5000 << sixty + QString(10, QLatin1Char(' '));
        QTest::newRow("longer text cut")
            << 5000.0 << QString(75, QLatin1Char('x')) << 5000 << QString(70, QLatin1Char('x'));
        QTest::newRow("half to even, down") << 12.5 << "a" << 12 << "a" + QString(69, ' ');
        QTest::newRow("half to even, up") << 13.5 << "a" << 14 << "a" + QString(69, ' ');
    }

    void builds_the_entry() {
        QFETCH(double, mileage);
        QFETCH(QString, text);
        QFETCH(int, stored_mileage);
        QFETCH(QString, stored_text);
        // new_maint_entry returns an empty result when the entry cannot be built, so it is checked
        // before use; the date is stored as its OLE value.
        const auto built = new_maint_entry(QDate(2024, 6, 15), mileage, text);
        QVERIFY(built);
        QCOMPARE(built->date, date_to_ole(QDate(2024, 6, 15)));
        QCOMPARE(built->mileage, stored_mileage);
        QCOMPARE(built->text, stored_text);
        QCOMPARE(built->text.size(), 70);
    }

    // A mileage of 1e12, far past a qint32, and a null date each give no entry.
    void refuses_an_entry_that_does_not_fit() {
        QVERIFY(!new_maint_entry(QDate(2024, 6, 15), 1e12, QString()));
        QVERIFY(!new_maint_entry(QDate(), 5000, QString()));
    }
    // Two records take kSlotSize plus kMaintEntrySize bytes, because every record but the last
    // fills a whole slot. An append first pads the last record to its slot with zero bytes, then
    // writes the new one; an earlier date still goes at the end, and date order comes from sorting
    // on load.
    void appends_after_the_last_record() {
        TempWorkDir work;
        write_log(work, kCar, {started(), entry(QDate(2024, 4, 1), 27800, "Rotate tires")});
        const QByteArray before = work.read_data(kCar + QStringLiteral(".log"));
        QCOMPARE(before.size(), kSlotSize + kMaintEntrySize);
        const MaintEntry added = entry(QDate(2024, 3, 20), 27750, "Wipers");
        const Result<void> appended = append_maint_entry(work.data_dir(), kCar, added);
        QVERIFY2(appended, qPrintable(appended.error()));
        QVERIFY(!appended.refused());
        QCOMPARE(work.read_data(kCar + QStringLiteral(".log")),
                 before + QByteArray(kSlotSize - kMaintEntrySize, '\0') + encode_record(added));
    }

    // A full log of kMaxLogEntries refuses the append: refused() is set, the message is the
    // capacity one, and the file stays the same byte for byte.
    void refuses_a_1501st_entry() {
        TempWorkDir work;
        write_log(work, kCar, QList<MaintEntry>(kMaxLogEntries, started()));
        const QByteArray before = work.read_data(kCar + QStringLiteral(".log"));
        const Result<void> appended = append_maint_entry(work.data_dir(), kCar, started());
        QVERIFY(!appended);
        QVERIFY(appended.refused());
        QCOMPARE(appended.error(), log_capacity_message());
        QCOMPARE(work.read_data(kCar + QStringLiteral(".log")), before);
    }

    void rewrites_the_whole_log() {
        TempWorkDir work;
        const QList<MaintEntry> three = entries_of({"3/1/24 A", "4/1/24 B", "5/1/24 C"});
        write_log(work, kCar, three);
        // rewrite_maint_log writes the whole list given, replacing the file rather than appending
        // to it.
        QVERIFY(rewrite_maint_log(work.data_dir(), kCar, {three[0], three[2]}).ok());
        // Nothing of the old last record stays behind the new one.
        QCOMPARE(work.read_data(kCar + QStringLiteral(".log")), log_bytes({three[0], three[2]}));
    }
    // The limit lives only in the inner block, so the file can be read back afterwards. The append
    // fails with an error but without refused(), which marks a full log, and none of the partial
    // write remains in the file.
    void a_failed_append_leaves_the_file_as_it_was() {
        TempWorkDir work;
        write_log(work, kCar, {started()});
        const QByteArray before = work.read_data(kCar + QStringLiteral(".log"));
        QString error;
        {
            // Room for the gap and part of the new record only.
            const FileSizeLimit limit(150);
            // Checked so the test cannot pass where the size limit could not be set.
            QVERIFY(limit.active());
            const Result<void> appended = append_maint_entry(work.data_dir(), kCar, started());
            QVERIFY(!appended);
            QVERIFY(!appended.refused());
            error = appended.error();
        }
        QVERIFY(!error.isEmpty());
        QCOMPARE(work.read_data(kCar + QStringLiteral(".log")), before);
    }
};

// No QApplication is made; the .moc include supplies the meta-object code for this Q_OBJECT class,
// which is defined in the .cpp.
QTEST_APPLESS_MAIN(MaintLogLogicTest)
#include "maint_log_logic_test.moc"
