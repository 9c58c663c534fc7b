// The service update's decisions without a window: which choices it offers,
// which questions a performed service meets, the item's new values and the
// line posted to the maintenance log.
#include <QDir>
#include <QtTest>

#include "status/service_update_logic.h"
#include "store/ole_date.h"
#include "store/record_file.h"
#include "temp_workdir.h"

using namespace mantivo;
using namespace mantivo::test;

using Kind = ServiceCheck::Kind;

// Lets ServiceChoice values travel through QTest data columns and QFETCH.
Q_DECLARE_METATYPE(ServiceChoice)

class ServiceUpdateLogicTest : public QObject {
    Q_OBJECT

private slots:
    void offers_waiting_by_item_and_list_data();
    void offers_waiting_by_item_and_list();
    void finds_the_item_of_the_chosen_row_data();
    void finds_the_item_of_the_chosen_row();
    void asks_about_mileage_and_date_data();
    void asks_about_mileage_and_date();
    void far_less_is_scaled_to_the_vehicles_units_data();
    void far_less_is_scaled_to_the_vehicles_units();
    void moves_the_item_on_data();
    void moves_the_item_on();
    void log_text_is_seventy_characters_data();
    void log_text_is_seventy_characters();
    void appends_after_the_last_record_data();
    void appends_after_the_last_record();
    void refuses_a_full_log();
    void reports_a_log_that_cannot_be_written();
};

void ServiceUpdateLogicTest::offers_waiting_by_item_and_list_data() {
    QTest::addColumn<bool>("by_mileage");
    QTest::addColumn<int>("item");
    QTest::addColumn<bool>("wait_mileage");
    QTest::addColumn<bool>("wait_date");

    // In every row, the list's own measure is never offered as a wait. The mileage list can only
    // offer waiting by date and the date list only waiting by mileage, and some items, such as 14
    // on the mileage list, offer neither.
    QTest::newRow("mileage list, item 5") << true << 5 << false << true;
    QTest::newRow("mileage list, item 13") << true << 13 << false << true;
    QTest::newRow("mileage list, item 14") << true << 14 << false << false;
    QTest::newRow("mileage list, item 23") << true << 23 << false << true;
    QTest::newRow("mileage list, item 24") << true << 24 << false << false;
    QTest::newRow("mileage list, item 35") << true << 35 << false << false;
    QTest::newRow("mileage list, item 36") << true << 36 << false << true;
    QTest::newRow("date list, item 5") << false << 5 << true << false;
    QTest::newRow("date list, item 11") << false << 11 << true << false;
    QTest::newRow("date list, item 12") << false << 12 << false << false;
    QTest::newRow("date list, item 13") << false << 13 << false << false;
    QTest::newRow("date list, item 14") << false << 14 << true << false;
    QTest::newRow("date list, item 15") << false << 15 << false << false;
    QTest::newRow("date list, item 16") << false << 16 << false << false;
    QTest::newRow("date list, item 17") << false << 17 << true << false;
}

void ServiceUpdateLogicTest::offers_waiting_by_item_and_list() {
    QFETCH(bool, by_mileage);
    QFETCH(int, item);
    QFETCH(bool, wait_mileage);
    QFETCH(bool, wait_date);
    // WaitChoices is compared as a whole, so both flags must match the row.
    QCOMPARE(available_wait_choices(by_mileage, item), (WaitChoices{wait_mileage, wait_date}));
}

void ServiceUpdateLogicTest::finds_the_item_of_the_chosen_row_data() {
    QTest::addColumn<bool>("by_mileage");
    QTest::addColumn<int>("sel_row");
    QTest::addColumn<int>("expected");

    // Mileage rows: items 5, 1; date rows: items 5, 1, 11, and a damaged 77.
    QTest::newRow("mileage row 1") << true << 1 << 1;
    QTest::newRow("date row 2") << false << 2 << 11;
    // The mileage list counts two rows, so row 2 lies beyond it and the result is 0, the no-item
    // value.
    QTest::newRow("beyond the mileage rows") << true << 2 << 0;
    QTest::newRow("no row chosen") << true << 999 << 0;
    QTest::newRow("no row selected") << false << -1 << 0;
    // Date row 3 holds 77, which names no item, so the result is 0, the same as having no row.
    QTest::newRow("row naming no item") << false << 3 << 0;
}

void ServiceUpdateLogicTest::finds_the_item_of_the_chosen_row() {
    QFETCH(bool, by_mileage);
    QFETCH(int, sel_row);
    QFETCH(int, expected);
    // The state carries the rows of both lists. upd_by_mi and upd_by_dt, set as opposites, pick
    // which list service_update_item reads.
    SharedState state;
    state.mi_rows = {5, 1};
    state.mi_row_count = 2;
    state.dt_rows = {5, 1, 11, 77};
    state.dt_row_count = 4;
    state.upd_by_mi = by_mileage;
    state.upd_by_dt = !by_mileage;
    state.sel_row = sel_row;
    // Expected: the item number stored at sel_row of the chosen list, or 0 when sel_row falls
    // outside that list's count.
    QCOMPARE(service_update_item(state), expected);
}

void ServiceUpdateLogicTest::asks_about_mileage_and_date_data() {
    QTest::addColumn<QString>("mileage");
    QTest::addColumn<QString>("date");
    QTest::addColumn<QDate>("today");
    QTest::addColumn<QList<ServiceCheck>>("expected");
    QTest::addColumn<int>("mileage_value");
    QTest::addColumn<QDate>("date_value");

    // Today is 15 June 2024 unless a row names another day. The current mileage passed in is
    // always 5000.
    const QDate june15(2024, 6, 15);
    const ServiceCheck greater{Kind::Question, mileage_greater_question(), ServiceField::Mileage};
    const ServiceCheck far_less{Kind::Question, mileage_far_less_question(), ServiceField::Mileage};
    const ServiceCheck ahead{Kind::Question, date_ahead_question(), ServiceField::Date};
    const ServiceCheck old{Kind::Question, date_over_two_months_question(), ServiceField::Date};
    const ServiceCheck not_digits{Kind::ErrorRefusal, mileage_not_digits_message(),
                                  ServiceField::Mileage};
    // The date refusal is checked by its literal text. The other refusals and questions use the
    // message functions.
    const ServiceCheck bad_date{Kind::WarningRefusal,
                                QStringLiteral("Invalid date! Date must be in mm/dd/yy format!"),
                                ServiceField::Date};
    using Checks = QList<ServiceCheck>;

    // Current mileage 5000 throughout.
    QTest::newRow("current mileage, today") << "5000"
                                            << "6/15/24" << june15 << Checks{} << 5000 << june15;
    // Any mileage above the current one asks, so 5001 is already enough.
    QTest::newRow("one mile more") << "5001"
                                   << "6/15/24" << june15 << Checks{greater} << 5001 << june15;
    // 4000 is exactly 1000 below 5000 and passes. 3999 is 1001 below and asks, so the question
    // starts at more than 1000 below.
    QTest::newRow("1000 miles less") << "4000"
                                     << "6/15/24" << june15 << Checks{} << 4000 << june15;
    QTest::newRow("1001 miles less") << "3999"
                                     << "6/15/24" << june15 << Checks{far_less} << 3999 << june15;
    // An empty box reads as 0, which is 5000 below, so it meets the far-less question instead of
    // being refused.
    QTest::newRow("empty mileage reads 0")
        << ""
        << "6/15/24" << june15 << Checks{far_less} << 0 << june15;
    QTest::newRow("tomorrow") << "5000"
                              << "6/16/24" << june15 << Checks{ahead} << 5000 << QDate(2024, 6, 16);
    // 15 April is exactly two months before 15 June and passes. 14 April is one day further and
    // asks.
    QTest::newRow("two months back")
        << "5000"
        << "4/15/24" << june15 << Checks{} << 5000 << QDate(2024, 4, 15);
    QTest::newRow("two months and a day back")
        << "5000"
        << "4/14/24" << june15 << Checks{old} << 5000 << QDate(2024, 4, 14);
    // From 30 April 2024, two months back would be 30 February, which does not exist, so the limit
    // falls on 29 February. 2/29 therefore passes and 2/28 asks.
    QTest::newRow("two months back from a month end")
        << "5000"
        << "2/29/24" << QDate(2024, 4, 30) << Checks{} << 5000 << QDate(2024, 2, 29);
    QTest::newRow("a day before that")
        << "5000"
        << "2/28/24" << QDate(2024, 4, 30) << Checks{old} << 5000 << QDate(2024, 2, 28);
    // Six digits without slashes are read as mmddyy, here 15 June 2024.
    QTest::newRow("date typed as digits") << "5000"
                                          << "061524" << june15 << Checks{} << 5000 << june15;
    // Mileage questions come before date questions in the returned list.
    QTest::newRow("both questions of each box in order")
        << "5001"
        << "6/16/24" << june15 << Checks{greater, ahead} << 5001 << QDate(2024, 6, 16);
    // A comma refuses the mileage at once. No other check runs, and the values stay at 0 and a
    // null date.
    QTest::newRow("commas refused before anything else")
        << "5,001"
        << "6/16/24" << june15 << Checks{not_digits} << 0 << QDate();
    // A trailing space is refused the same way as a comma.
    QTest::newRow("blank refused") << "5000 "
                                   << "6/15/24" << june15 << Checks{not_digits} << 0 << QDate();
    // A question does not stop checking, so the mileage question is kept and the date is still
    // read. The invalid 30 February is then refused, and both values stay unset.
    QTest::newRow("question, then a bad date")
        << "5001"
        << "2/30/24" << june15 << Checks{greater, bad_date} << 0 << QDate();
}

void ServiceUpdateLogicTest::asks_about_mileage_and_date() {
    QFETCH(QString, mileage);
    QFETCH(QString, date);
    QFETCH(QDate, today);
    QFETCH(QList<ServiceCheck>, expected);
    QFETCH(int, mileage_value);
    QFETCH(QDate, date_value);

    PerformedValues values;
    // values is filled only when nothing is refused. The checks come back in the order they were
    // met.
    const QList<ServiceCheck> checks = performed_checks(mileage, date, 5000, today, values);
    QCOMPARE(checks.size(), expected.size());
    for (qsizetype i = 0; i < checks.size(); ++i) {
        // Texts are compared first so that a mismatch prints both messages. The == then also
        // covers kind and field.
        QCOMPARE(checks[i].text, expected[i].text);
        QVERIFY(checks[i] == expected[i]);
    }
    QCOMPARE(values.mileage, mileage_value);
    QCOMPARE(values.date, date_value);
}

// The question about a mileage far below the current one (5000) asks from
// 1000 miles down, for a kilometre vehicle from 1500 km down.
void ServiceUpdateLogicTest::far_less_is_scaled_to_the_vehicles_units_data() {
    QTest::addColumn<bool>("kilometres");
    QTest::addColumn<QString>("mileage");
    QTest::addColumn<bool>("asks");
    QTest::newRow("miles, 1001 less") << false << "3999" << true;
    // The kilometre rows place the boundary: 1001 and 1500 below stay quiet, and 1501 below asks.
    QTest::newRow("km, 1001 less") << true << "3999" << false;
    QTest::newRow("km, 1500 less") << true << "3500" << false;
    QTest::newRow("km, 1501 less") << true << "3499" << true;
}

void ServiceUpdateLogicTest::far_less_is_scaled_to_the_vehicles_units() {
    QFETCH(bool, kilometres);
    QFETCH(QString, mileage);
    QFETCH(bool, asks);
    // The default VehicleUnits serve the miles row. Only the kilometre rows replace them.
    VehicleUnits units;
    if (kilometres) {
        units = {DistanceUnit::Kilometres, FuelUnit::Litres, EconomyFigure::LitresPer100Km};
    }
    const QDate today(2024, 6, 15);
    PerformedValues values;
    const QList<ServiceCheck> checks =
        performed_checks(mileage, QStringLiteral("6/15/24"), 5000, today, values, units);
    const ServiceCheck far_less{Kind::Question, mileage_far_less_question(), ServiceField::Mileage};
    QCOMPARE(checks.contains(far_less), asks);
    // The size check makes sure no other question appears. The date typed is today's, so it adds
    // none.
    QCOMPARE(checks.size(), asks ? 1 : 0);
}

void ServiceUpdateLogicTest::moves_the_item_on_data() {
    QTest::addColumn<ServiceChoice>("choice");
    QTest::addColumn<int>("last_mileage");
    QTest::addColumn<int>("interval");
    QTest::addColumn<QDate>("last_date");
    QTest::addColumn<int>("months");
    QTest::addColumn<int>("new_mileage");
    QTest::addColumn<QDate>("new_date");

    // Six months after 31 August 2023 has no 31st, so the date clamps to 29 February 2024. The
    // mileage becomes 10000 plus the 3000 interval, 13000.
    QTest::newRow("reset into a leap February")
        << ServiceChoice::Reset << 10000 << 3000 << QDate(2023, 8, 31) << 6 << 13000
        << QDate(2024, 2, 29);
    // The same step from 31 August 2022 lands on 28 February 2023, a common year.
    QTest::newRow("reset into a common February")
        << ServiceChoice::Reset << 10000 << 3000 << QDate(2022, 8, 31) << 6 << 13000
        << QDate(2023, 2, 28);
    // Waiting by mileage keeps 10000 and moves 31 January on by one month to 29 February 2024.
    QTest::newRow("wait by mileage moves the date only")
        << ServiceChoice::WaitMileage << 10000 << 3000 << QDate(2024, 1, 31) << 1 << 10000
        << QDate(2024, 2, 29);
    QTest::newRow("wait by date moves the mileage only")
        << ServiceChoice::WaitDate << 10000 << 3000 << QDate(2024, 1, 31) << 1 << 13000
        << QDate(2024, 1, 31);
    // 2147000000 plus 9999999 passes the qint32 limit, so the mileage is held at 2147483647
    // instead of wrapping to a negative value.
    QTest::newRow("date-only item held to the 32-bit range")
        << ServiceChoice::WaitDate << 2147000000 << 9999999 << QDate(2024, 1, 31) << 12
        << 2147483647 << QDate(2024, 1, 31);
    // Performed ignores both intervals and takes the PerformedValues passed in the test body:
    // 27999 and 15 June 2024.
    QTest::newRow("performed takes the given values")
        << ServiceChoice::Performed << 10000 << 3000 << QDate(2023, 8, 31) << 6 << 27999
        << QDate(2024, 6, 15);
}

void ServiceUpdateLogicTest::moves_the_item_on() {
    QFETCH(ServiceChoice, choice);
    QFETCH(int, last_mileage);
    QFETCH(int, interval);
    QFETCH(QDate, last_date);
    QFETCH(int, months);
    QFETCH(int, new_mileage);
    QFETCH(QDate, new_date);

    // Item number 7 and ticked 1 serve only the carry-over checks below.
    const ServiceItem item{7,
                           1,
                           QStringLiteral("Brake check"),
                           interval,
                           qint16(months),
                           last_mileage,
                           date_to_ole(last_date)};
    // Every row passes the same PerformedValues, so the rows other than Performed show that those
    // values are not taken.
    const ServiceItem updated =
        updated_item(item, choice, PerformedValues{27999, QDate(2024, 6, 15)});
    QCOMPARE(updated.last_mileage, new_mileage);
    // The date goes through the OLE day form both ways, so it is compared as a QDate.
    QCOMPARE(ole_to_date(updated.last_date), new_date);
    // Nothing else of the item changes.
    QCOMPARE(updated.item_number, item.item_number);
    QCOMPARE(updated.ticked, item.ticked);
    QCOMPARE(updated.description, item.description);
    QCOMPARE(updated.mileage_interval, item.mileage_interval);
    QCOMPARE(updated.month_interval, item.month_interval);
}

void ServiceUpdateLogicTest::log_text_is_seventy_characters_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("stored");
    // Text is padded with spaces to 70 characters or cut to its first 70.
    QTest::newRow("short text filled") << "Oil change" << QString("Oil change").leftJustified(70);
    QTest::newRow("long text cut")
        << QString(75, QLatin1Char('x')) << QString(70, QLatin1Char('x'));
}

void ServiceUpdateLogicTest::log_text_is_seventy_characters() {
    QFETCH(QString, text);
    QFETCH(QString, stored);
    // The entry keeps the performed mileage and date as given.
    const MaintEntry entry = service_log_entry(PerformedValues{27999, QDate(2024, 6, 15)}, text);
    QCOMPARE(entry.text, stored);
    QCOMPARE(entry.mileage, 27999);
    QCOMPARE(ole_to_date(entry.date), QDate(2024, 6, 15));
}

void ServiceUpdateLogicTest::appends_after_the_last_record_data() {
    QTest::addColumn<bool>("last_slot_filled");
    // The last record either ends the file or, like the others, is followed by filler up to
    // kSlotSize.
    QTest::newRow("file ends after the last record") << false;
    QTest::newRow("last slot filled out to 128 bytes") << true;
}

void ServiceUpdateLogicTest::appends_after_the_last_record() {
    QFETCH(bool, last_slot_filled);
    TempWorkDir work;
    // Three records whose gaps hold bytes of no record; the append must leave
    // them as they are.
    QByteArray before;
    for (int k = 1; k <= 3; ++k) {
        QByteArray slot =
            encode_record(MaintEntry{45000.0 + k, 1000 * k, QStringLiteral("Entry %1").arg(k)});
        if (k < 3 || last_slot_filled) {
            // Bytes of 0xAA pad a slot out to kSlotSize, the spacing between records in the file.
            slot.append(QByteArray(kSlotSize - slot.size(), char(0xAA)));
        }
        before.append(slot);
    }
    // The log is named after the vehicle's file name, Blueedan, with .log added.
    work.write_data(QStringLiteral("Blueedan.log"), before);

    const MaintEntry entry{45458.0, 27999, fixed_text(QStringLiteral("Oil change"))};
    QString message;
    // On success, post_service_entry returns true and leaves message empty.
    QVERIFY(post_service_entry(work.data_dir(), QStringLiteral("Blueedan"), entry, message));
    QVERIFY(message.isEmpty());

    const QByteArray after = work.read_data(QStringLiteral("Blueedan.log"));
    // The new record lands in slot 3, right after the last record, whether or not that slot was
    // padded. The file ends kMaintEntrySize bytes later.
    QCOMPARE(after.size(), 3 * kSlotSize + kMaintEntrySize);
    QCOMPARE(after.left(before.size()), before);
    // Where the last slot was short, the gap up to the new slot is filled with zero bytes. Where
    // it was padded, this range is empty.
    QCOMPARE(after.mid(before.size(), 3 * kSlotSize - before.size()),
             QByteArray(3 * kSlotSize - before.size(), '\0'));
    QCOMPARE(after.mid(3 * kSlotSize), encode_record(entry));
}

void ServiceUpdateLogicTest::refuses_a_full_log() {
    TempWorkDir work;
    const QByteArray record = encode_record(MaintEntry{45000.0, 1000, QStringLiteral("Entry")});
    // The one real record sits in the last slot a log may hold, after kMaxLogEntries - 1
    // zero-filled slots.
    const QByteArray full = QByteArray(qsizetype(kMaxLogEntries - 1) * kSlotSize, '\0') + record;
    work.write_data(QStringLiteral("Blueedan.log"), full);

    QString message;
    QVERIFY(!post_service_entry(work.data_dir(), QStringLiteral("Blueedan"),
                                MaintEntry{45458.0, 27999, QString()}, message));
    QCOMPARE(message, log_capacity_message());
    // A refused append leaves the file byte for byte as it was.
    QCOMPARE(work.read_data(QStringLiteral("Blueedan.log")), full);
}

void ServiceUpdateLogicTest::reports_a_log_that_cannot_be_written() {
    TempWorkDir work;
    // A folder where the log file should be: it cannot be opened for writing.
    QVERIFY(QDir(work.path() + QStringLiteral("/MNVDATA")).mkdir(QStringLiteral("Blueedan.log")));
    QString message;
    QVERIFY(!post_service_entry(work.data_dir(), QStringLiteral("Blueedan"),
                                MaintEntry{45458.0, 27999, QString()}, message));
    // The failure comes back through message, with a false return.
    QCOMPARE(message, maintenance_log_write_failure_message());
}

// No QApplication is made, since no widget is created here.
QTEST_APPLESS_MAIN(ServiceUpdateLogicTest)
#include "service_update_logic_test.moc"
