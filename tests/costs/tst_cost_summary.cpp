/*
 * Checks the cost summary functions on one small vehicle held in memory. cost_inputs turns the
 * logs, the matched entry costs and a fixed premium into dated costs, fuel purchases and odometer
 * readings, and period_for, monthly_costs, period_costs and fuel_prices all work from those
 * inputs. The fixture is a fuel log opened with no reading, two priced fill-ups, one priced
 * service and a 1200.00 yearly premium, so each expected figure can be traced by hand. Other tests
 * write logs and a currency file into a temporary data folder. They check which files
 * read_vehicle_cost_data reads, that damaged files fail the read and are left unchanged, and which
 * currency codes the folder currency functions keep or refuse.
 */
#include <QtTest>

#include "costs/cost_summary.h"
#include "costs/currency_file.h"
#include "record_file_bytes.h"
#include "result_checks.h"
#include "store/ole_date.h"
#include "temp_workdir.h"

using namespace mantivo;
using namespace mantivo::test;

// Lets PeriodChoice values travel through a QTest data column and QFETCH in period_choices.
Q_DECLARE_METATYPE(mantivo::PeriodChoice)

namespace {

// Both flags default to "YES" so both logs are read; reads_what_the_vehicle_keeps passes "NO" to
// switch one off. The "Blueedan" field matches the stem of the Blueedan.gas, .log and .costs files
// the tests write.
CarInfo car(const QString& gas_flag = QStringLiteral("YES"),
            const QString& maint_flag = QStringLiteral("YES")) {
    return CarInfo{QStringLiteral("2019"),
                   QStringLiteral("Blue Sedan"),
                   QStringLiteral("28000"),
                   gas_flag,
                   maint_flag,
                   QStringLiteral("Blueedan"),
                   0.0};
}

GasEntry gas(QDate day, qint32 mileage, float gallons) {
    // The day goes through date_to_ole into the record's date field, as the maintenance helper
    // below does too.
    return GasEntry{date_to_ole(day), mileage, gallons, 0.0f};
}

MaintEntry maint(QDate day, qint32 mileage, const QString& text) {
    // The note is passed through fixed_text before it goes into the record.
    return MaintEntry{date_to_ole(day), mileage, fixed_text(text)};
}

// A log opened with no reading, two fill-ups and a service.
QList<GasEntry> fuel_log() {
    return {gas(QDate(2024, 1, 5), 0, 0.0f), gas(QDate(2024, 3, 10), 10300, 10.0f),
            gas(QDate(2024, 4, 2), 10600, 12.5f)};
}

QList<MaintEntry> maint_log() {
    return {maint(QDate(2024, 3, 20), 10450, QStringLiteral("Oil and filter"))};
}

VehicleCostData some_data() {
    VehicleCostData data;
    data.fuel = fuel_log();
    data.maint = maint_log();
    // Entry costs point at an entry by log, 1-based position and fingerprint, so fuel position 2
    // is data.fuel[1]. Amounts are in hundredths: 4150 is 41.50, and the premium's 120000 is
    // 1200.00, which gives parts of 10000 a month.
    data.costs.matched = {EntryCost{CostLog::Fuel, 2, entry_fingerprint(data.fuel[1]), 4150},
                          EntryCost{CostLog::Fuel, 3, entry_fingerprint(data.fuel[2]), 5000},
                          EntryCost{CostLog::Maint, 1, entry_fingerprint(data.maint[0]), 8999}};
    // A yearly premium paid in mid-January: 1200.00 spread over twelve months.
    data.costs.fixed = {FixedCost{
        CostCategory::Insurance, Money{120000}, QDate(2024, 1, 15), 12, std::nullopt, {}}};
    data.currency = QStringLiteral("USD");
    return data;
}

}  // namespace

// Each slot with a _data twin runs once for every row that twin adds.
class CostSummaryTest : public QObject {
    Q_OBJECT

private slots:
    void inputs_take_each_cost_from_its_entry();
    void period_choices_data();
    void period_choices();
    void months_stack_entry_costs_and_premium_parts();
    void fuel_prices_per_unit_in_date_order();
    void reads_what_the_vehicle_keeps_data();
    void reads_what_the_vehicle_keeps();
    void damaged_side_files_fail_the_read_data();
    void damaged_side_files_fail_the_read();
    void currency_without_file_is_the_locale_s_data();
    void currency_without_file_is_the_locale_s();
    void currency_round_trip_and_refusals();
    void currency_question_shows_the_relabelled_amount();
};

// The entry costs keep the matched list's order (fuel, fuel, service). That is why [2] is the 20
// March service even though the 2 April fill-up is later, and maintenance costs fall in the
// Service category.
void CostSummaryTest::inputs_take_each_cost_from_its_entry() {
    const CostInputs inputs = cost_inputs(some_data());
    QCOMPARE(inputs.entry_costs.size(), 3);
    QCOMPARE(inputs.entry_costs[0].date, QDate(2024, 3, 10));
    QCOMPARE(inputs.entry_costs[0].category, CostCategory::Fuel);
    QCOMPARE(inputs.entry_costs[0].amount, Money{4150});
    QCOMPARE(inputs.entry_costs[2].date, QDate(2024, 3, 20));
    QCOMPARE(inputs.entry_costs[2].category, CostCategory::Service);
    QCOMPARE(inputs.entry_costs[2].amount, Money{8999});
    // Only fill-ups with a cost are purchases, with the fuel of their own entry.
    QCOMPARE(inputs.purchases.size(), 2);
    QCOMPARE(inputs.purchases[1].fuel, 12.5);
    QCOMPARE(inputs.purchases[1].cost, Money{5000});
    // The opening entry's 0 is no odometer reading; the others all are.
    QCOMPARE(inputs.readings.size(), 3);
    // The three readings are 10300 and 10600 from the fill-ups and 10450 from the service, so
    // readings come from both logs.
    for (const OdometerReading& r : inputs.readings) QVERIFY(r.odometer > 0);
    QCOMPARE(inputs.fixed.size(), 1);
}

void CostSummaryTest::period_choices_data() {
    QTest::addColumn<PeriodChoice>("choice");
    QTest::addColumn<QDate>("today");
    QTest::addColumn<QDate>("from");
    QTest::addColumn<QDate>("to");
    // Most rows use 15 June 2024 as today; the leap-day row and the second All row use their own
    // dates.
    const QDate today(2024, 6, 15);
    QTest::newRow("this year") << PeriodChoice::ThisYear << today << QDate(2024, 1, 1)
                               << QDate(2024, 12, 31);
    QTest::newRow("last year") << PeriodChoice::LastYear << today << QDate(2023, 1, 1)
                               << QDate(2023, 12, 31);
    // Last 12 months ends today and starts the day after the same date a year before: 15 June 2023
    // plus one day is 16 June 2023.
    QTest::newRow("last 12 months")
        << PeriodChoice::Last12Months << today << QDate(2023, 6, 16) << today;
    // A year before 29 February 2024 there is no leap day, so the date a year back is 28 February
    // 2023 and the period starts on the day after, 1 March 2023.
    QTest::newRow("last 12 months from a leap day")
        << PeriodChoice::Last12Months << QDate(2024, 2, 29) << QDate(2023, 3, 1)
        << QDate(2024, 2, 29);
    // From the first day a cost or a reading names (the premium's; the opening
    // entry holds no reading) to today.
    QTest::newRow("all") << PeriodChoice::All << today << QDate(2024, 1, 15) << today;
    // A log dated after today (a wrong clock) still counts whole.
    QTest::newRow("all, entries after today")
        << PeriodChoice::All << QDate(2024, 3, 1) << QDate(2024, 1, 15) << QDate(2024, 4, 2);
}

void CostSummaryTest::period_choices() {
    QFETCH(PeriodChoice, choice);
    QFETCH(QDate, today);
    QFETCH(QDate, from);
    QFETCH(QDate, to);
    // Every row builds its inputs from some_data, so the All rows take their bounds from that
    // fixture's dates.
    const CostPeriod period = period_for(choice, today, cost_inputs(some_data()));
    QCOMPARE(period.from, from);
    QCOMPARE(period.to, to);
}

// Traced: February holds only the premium part of 120000 / 12 = 10000 dated 15 February. March
// holds 4150 fuel, 8999 service and 10000. April holds 5000 and 10000. January's part, dated 15
// January, falls before the 10 February start.
void CostSummaryTest::months_stack_entry_costs_and_premium_parts() {
    // February to May: the premium's parts fall on the 15th of each month.
    const CostPeriod period{QDate(2024, 2, 10), QDate(2024, 5, 14)};
    const QList<MonthCosts> months = monthly_costs(period, cost_inputs(some_data()));
    QCOMPARE(months.size(), 4);
    QCOMPARE(months[0].month, QDate(2024, 2, 1));
    QCOMPARE(months[0].total, Money{10000});
    QCOMPARE(months[1].by_category.at(CostCategory::Fuel), Money{4150});
    QCOMPARE(months[1].by_category.at(CostCategory::Service), Money{8999});
    QCOMPARE(months[1].by_category.at(CostCategory::Insurance), Money{10000});
    QCOMPARE(months[1].total, Money{4150 + 8999 + 10000});
    QCOMPARE(months[2].total, Money{5000 + 10000});
    // May's part is dated the 15th, after the period's end: May has nothing.
    QCOMPARE(months[3].month, QDate(2024, 5, 1));
    QVERIFY(months[3].by_category.empty());
    QCOMPARE(months[3].total, Money{});

    // The months add up to the period's total.
    const CostInputs inputs = cost_inputs(some_data());
    const PeriodCosts totals =
        period_costs(period, inputs.entry_costs, inputs.purchases, inputs.fixed, inputs.readings);
    // A default Money is zero, the same value that May's empty total is compared with above.
    Money sum;
    for (const MonthCosts& m : months) sum += m.total;
    // period_costs gives its total as a std::optional, so the sum is wrapped before comparing:
    // 10000 + 23149 + 15000 + 0 = 48149.
    QCOMPARE(std::optional(sum), totals.total);

    // A period that ends before it begins has no months.
    QVERIFY(monthly_costs({QDate(2024, 5, 1), QDate(2024, 4, 1)}, inputs).isEmpty());
}

// A price is the cost in hundredths over the fuel bought: 4150 / 10.0 = 415.0 and 5000 / 12.5 =
// 400.0, listed oldest first.
void CostSummaryTest::fuel_prices_per_unit_in_date_order() {
    VehicleCostData data = some_data();
    // A cost on the opening entry (no fuel) gives no price.
    data.costs.matched.prepend(EntryCost{CostLog::Fuel, 1, entry_fingerprint(data.fuel[0]), 100});
    const QList<FuelPricePoint> prices =
        fuel_prices({QDate(2024, 1, 1), QDate(2024, 12, 31)}, cost_inputs(data));
    QCOMPARE(prices.size(), 2);
    QCOMPARE(prices[0].date, QDate(2024, 3, 10));
    QCOMPARE(prices[0].price, 415.0);
    QCOMPARE(prices[1].price, 400.0);
    // A period starting on 3 April begins after the last fill-up on 2 April, so no price falls
    // inside it.
    QVERIFY(fuel_prices({QDate(2024, 4, 3), QDate(2024, 12, 31)}, cost_inputs(data)).isEmpty());
}

void CostSummaryTest::reads_what_the_vehicle_keeps_data() {
    QTest::addColumn<QString>("gas_flag");
    QTest::addColumn<QString>("maint_flag");
    QTest::addColumn<bool>("write_logs");
    QTest::addColumn<int>("fuel_entries");
    QTest::addColumn<int>("maint_entries");
    QTest::newRow("both logs") << "YES"
                               << "YES" << true << 3 << 1;
    QTest::newRow("fuel log off") << "NO"
                                  << "YES" << true << 0 << 1;
    QTest::newRow("maintenance log off") << "YES"
                                         << "NO" << true << 3 << 0;
    // With no log files written, the read still succeeds and gives empty lists for both logs.
    QTest::newRow("logs not made yet") << "YES"
                                       << "YES" << false << 0 << 0;
}

void CostSummaryTest::reads_what_the_vehicle_keeps() {
    QFETCH(QString, gas_flag);
    QFETCH(QString, maint_flag);
    QFETCH(bool, write_logs);
    QFETCH(int, fuel_entries);
    QFETCH(int, maint_entries);
    TempWorkDir work;
    const CarInfo vehicle = car(gas_flag, maint_flag);
    if (write_logs) {
        work.write_data(QStringLiteral("Blueedan.gas"), record_file_bytes(fuel_log()));
        work.write_data(QStringLiteral("Blueedan.log"), record_file_bytes(maint_log()));
    }
    // The currency file is written in every row, so the EUR checked below comes from the file and
    // not from the locale.
    work.write_data(kCurrencyFileName, "EUR\r\n");
    const Result<VehicleCostData> data = read_vehicle_cost_data(work.data_dir(), vehicle);
    QVERIFY_OK(data);
    QCOMPARE(data->fuel.size(), fuel_entries);
    QCOMPARE(data->maint.size(), maint_entries);
    QCOMPARE(data->currency, QStringLiteral("EUR"));
}

// Each row writes one bad file beside valid logs; named is the file name the error text must
// contain.
void CostSummaryTest::damaged_side_files_fail_the_read_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("named");
    QTest::newRow("costs file of a newer version")
        << "Blueedan.costs" << QByteArray("mantivo-costs 9\r\nvehicle=Blue Sedan\r\n")
        << "Blueedan.costs";
    QTest::newRow("currency file of garbage")
        << kCurrencyFileName << QByteArray("\x01\x02 euros\r\n") << kCurrencyFileName;
    QTest::newRow("fuel log over capacity")
        << "Blueedan.gas" << QByteArray(128 * 1501, '\0') << "Blueedan.gas";
}

void CostSummaryTest::damaged_side_files_fail_the_read() {
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, named);
    TempWorkDir work;
    work.write_data(QStringLiteral("Blueedan.gas"), record_file_bytes(fuel_log()));
    work.write_data(QStringLiteral("Blueedan.log"), record_file_bytes(maint_log()));
    // In the fuel-log row this replaces the valid Blueedan.gas written just above; in the other
    // rows it adds a file beside the logs.
    work.write_data(name, bytes);
    const Result<VehicleCostData> data = read_vehicle_cost_data(work.data_dir(), car());
    QVERIFY(!data);
    QVERIFY2(data.error().contains(named), qPrintable(data.error()));
    // A failed read leaves the bad file's bytes exactly as they were written.
    QCOMPARE(work.read_data(name), bytes);
}

void CostSummaryTest::currency_without_file_is_the_locale_s_data() {
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("currency");
    QTest::newRow("German") << QLocale(QLocale::German, QLocale::Germany) << "EUR";
    QTest::newRow("US English") << QLocale(QLocale::English, QLocale::UnitedStates) << "USD";
    QTest::newRow("Japanese") << QLocale(QLocale::Japanese, QLocale::Japan) << "JPY";
    // The C locale yields an empty currency, the same value that a saved empty line reads back as.
    QTest::newRow("C locale") << QLocale::c() << "";
}

void CostSummaryTest::currency_without_file_is_the_locale_s() {
    QFETCH(QLocale, locale);
    QFETCH(QString, currency);
    TempWorkDir work;
    const Result<QString> read = read_folder_currency(work.data_dir(), locale);
    QVERIFY_OK(read);
    QCOMPARE(*read, currency);
    // Falling back to the locale only reads; it never creates the currency file.
    QVERIFY(!work.data_exists(kCurrencyFileName));
}

void CostSummaryTest::currency_round_trip_and_refusals() {
    TempWorkDir work;
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    QVERIFY_OK(save_folder_currency(work.data_dir(), QStringLiteral("GBP")));
    // A saved code is written as the code followed by CRLF.
    QCOMPARE(work.read_data(kCurrencyFileName), QByteArray("GBP\r\n"));
    QCOMPARE(*read_folder_currency(work.data_dir(), us), QStringLiteral("GBP"));
    // No currency at all is a choice too, kept as an empty line.
    QVERIFY_OK(save_folder_currency(work.data_dir(), QString()));
    QCOMPARE(*read_folder_currency(work.data_dir(), us), QString());

    // Each code is refused for a different reason: lower case, four letters, a digit, or a symbol.
    // A refused save leaves the empty line saved before. The same text written by hand makes the
    // read fail. The loop then restores the empty line, so the next code is again checked against
    // "\r\n".
    for (const QString& bad : {QStringLiteral("gbp"), QStringLiteral("EURO"), QStringLiteral("E1R"),
                               QStringLiteral("€")}) {
        const Result<void> saved = save_folder_currency(work.data_dir(), bad);
        QVERIFY2(saved.refused(), qPrintable(bad));
        QCOMPARE(work.read_data(kCurrencyFileName), QByteArray("\r\n"));
        work.write_data(kCurrencyFileName, bad.toUtf8() + "\r\n");
        QVERIFY2(!read_folder_currency(work.data_dir(), us), qPrintable(bad));
        work.write_data(kCurrencyFileName, "\r\n");
    }
}

void CostSummaryTest::currency_question_shows_the_relabelled_amount() {
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    // Both currencies are formatted with the US English locale, so the dollar amount shows as
    // $12.50 and the yen amount with a thousands comma.
    const QString question =
        currency_change_question(QStringLiteral("USD"), QStringLiteral("JPY"), us);
    // The same kept number, relabelled: 12.50 dollars become 1,250 yen.
    QVERIFY2(question.contains(QStringLiteral("$12.50")), qPrintable(question));
    QVERIFY2(question.contains(QStringLiteral("1,250")), qPrintable(question));
    QVERIFY(question.contains(QStringLiteral("not converted")));
}

// QTEST_GUILESS_MAIN makes a QCoreApplication, which is enough because none of these tests shows a
// widget.
QTEST_GUILESS_MAIN(CostSummaryTest)
#include "tst_cost_summary.moc"
