// The worked examples of a period's costs: the distance driven in the period,
// cost per distance and per fuel unit (with the two published mistakes of
// other trackers as cases that must not happen), fixed costs spread over the
// months they cover, and the totals by category.
#include <QtTest>

#include "costs/cost_period.h"

using namespace mantivo;

using Readings = QList<OdometerReading>;
using Costs = QList<DatedCost>;
using Fixed = QList<FixedCost>;
using Ratio = std::optional<double>;

Q_DECLARE_METATYPE(mantivo::CostPeriod)
Q_DECLARE_METATYPE(mantivo::FixedCost)

namespace {

QDate d(const char* iso) {
    return QDate::fromString(QString::fromLatin1(iso), Qt::ISODate);
}

CostPeriod year(int y) {
    return {QDate(y, 1, 1), QDate(y, 12, 31)};
}

DatedCost fuel(const char* day, qint64 minor) {
    return {d(day), CostCategory::Fuel, Money{minor}};
}

DatedCost service(const char* day, qint64 minor) {
    return {d(day), CostCategory::Service, Money{minor}};
}

// A vehicle driven since 2015: 100,000 units by the end of 2024, 10,000 in
// 2025 (readings on both logs), none after.
Readings long_life() {
    return {{d("2015-03-01"), 0},      {d("2020-06-01"), 60000},  {d("2024-12-20"), 100000},
            {d("2025-02-10"), 101500}, {d("2025-07-01"), 105000}, {d("2025-12-28"), 110000}};
}

}  // namespace

class CostPeriodTest : public QObject {
    Q_OBJECT

private slots:
    void worked_examples_data();
    void worked_examples();
    void fixed_cost_parts_data();
    void fixed_cost_parts();
    void totals_by_category();
    void months_of_a_period_data();
    void months_of_a_period();
    void shown_rate();
};

void CostPeriodTest::worked_examples_data() {
    QTest::addColumn<CostPeriod>("period");
    QTest::addColumn<Readings>("readings");
    QTest::addColumn<Costs>("costs");
    QTest::addColumn<Ratio>("distance");
    QTest::addColumn<Ratio>("per_distance");  // minor units per distance unit

    // $2,000 over the 10,000 miles of 2025: 20 cents a mile. Not 2000/110000
    // (whole-life distance, 1.8 cents) nor 2000/100000 (the odometer).
    QTest::newRow("a year, not the whole-life distance")
        << year(2025) << long_life()
        << Costs{fuel("2025-02-10", 120000), service("2025-07-01", 80000)} << Ratio(10000)
        << Ratio(20.0);
    // $300 over 1,000 miles is 30 cents a mile, never 1000/300 = 3.33 miles a
    // dollar shown as a cost.
    QTest::newRow("money over distance, not inverted")
        << CostPeriod{d("2026-03-01"), d("2026-03-31")}
        << Readings{{d("2026-02-27"), 5000}, {d("2026-03-30"), 6000}}
        << Costs{fuel("2026-03-05", 30000)} << Ratio(1000) << Ratio(30.0);
    // No reading before the period: from its first reading to its last.
    QTest::newRow("no reading before, two in the period")
        << year(2026) << Readings{{d("2026-01-10"), 20}, {d("2026-11-10"), 1220}}
        << Costs{fuel("2026-06-01", 6000)} << Ratio(1200) << Ratio(5.0);
    // Readings in the period only from the maintenance log, out of order, the
    // last of the day counting last.
    QTest::newRow("unsorted readings, two on one day")
        << CostPeriod{d("2025-06-01"), d("2025-06-30")}
        << Readings{{d("2025-06-20"), 900},
                    {d("2025-06-20"), 950},
                    {d("2025-05-31"), 400},
                    {d("2025-05-02"), 100}}
        << Costs{fuel("2025-06-20", 11000)} << Ratio(550) << Ratio(20.0);
    QTest::newRow("no readings in the period")
        << year(2026) << long_life() << Costs{service("2026-04-01", 15000)} << Ratio() << Ratio();
    QTest::newRow("no readings at all")
        << year(2026) << Readings{} << Costs{fuel("2026-04-01", 15000)} << Ratio() << Ratio();
    // One reading equal to the last before: costs, but no distance driven.
    QTest::newRow("costs and no distance")
        << CostPeriod{d("2026-05-01"), d("2026-05-31")}
        << Readings{{d("2026-04-30"), 8000}, {d("2026-05-15"), 8000}}
        << Costs{service("2026-05-15", 25000)} << Ratio(0) << Ratio();
    QTest::newRow("a single reading, none before")
        << year(2026) << Readings{{d("2026-05-15"), 8000}} << Costs{fuel("2026-05-15", 4000)}
        << Ratio(0) << Ratio();
    QTest::newRow("odometer going backwards")
        << year(2026) << Readings{{d("2025-12-01"), 9000}, {d("2026-05-15"), 800}}
        << Costs{fuel("2026-05-15", 4000)} << Ratio() << Ratio();
    // Kilometres and euros: the arithmetic knows no units. €96.00 over 640 km.
    QTest::newRow("kilometre vehicle")
        << CostPeriod{d("2026-01-01"), d("2026-01-31")}
        << Readings{{d("2025-12-30"), 31200}, {d("2026-01-14"), 31550}, {d("2026-01-29"), 31840}}
        << Costs{fuel("2026-01-14", 4800), fuel("2026-01-29", 4800)} << Ratio(640) << Ratio(15.0);
    // Costs outside the period are left out; the reading on the period's last
    // day counts.
    QTest::newRow("period edges") << CostPeriod{d("2026-02-01"), d("2026-02-28")}
                                  << Readings{{d("2026-01-31"), 100},
                                              {d("2026-02-28"), 300},
                                              {d("2026-03-01"), 900}}
                                  << Costs{fuel("2026-01-31", 99900), fuel("2026-02-01", 1000),
                                           fuel("2026-02-28", 1000), fuel("2026-03-01", 99900)}
                                  << Ratio(200) << Ratio(10.0);
}

void CostPeriodTest::worked_examples() {
    QFETCH(CostPeriod, period);
    QFETCH(Readings, readings);
    QFETCH(Costs, costs);
    QFETCH(Ratio, distance);
    QFETCH(Ratio, per_distance);
    const PeriodCosts figures = period_costs(period, costs, {}, {}, readings);
    QCOMPARE(figures.distance, distance);
    QCOMPARE(figures.per_distance, per_distance);
}

void CostPeriodTest::fixed_cost_parts_data() {
    QTest::addColumn<FixedCost>("cost");
    QTest::addColumn<CostPeriod>("period");
    QTest::addColumn<QList<qint64>>("parts");  // minor units, in date order
    QTest::addColumn<QList<QDate>>("days");    // first and last part's day

    const FixedCost premium{CostCategory::Insurance, Money{100001}, d("2025-04-15"), 12, {}};
    // $1,000.01 over twelve months: 8333 cents each, the 5 cents left over one
    // each to the first five months.
    QTest::newRow("yearly premium, whole")
        << premium << CostPeriod{d("2025-04-15"), d("2026-04-14")}
        << QList<qint64>{8334, 8334, 8334, 8334, 8334, 8333, 8333, 8333, 8333, 8333, 8333, 8333}
        << QList<QDate>{d("2025-04-15"), d("2026-03-15")};
    // The calendar year 2025 cuts it: April to December's parts count.
    QTest::newRow("premium cut by the period")
        << premium << year(2025)
        << QList<qint64>{8334, 8334, 8334, 8334, 8334, 8333, 8333, 8333, 8333}
        << QList<QDate>{d("2025-04-15"), d("2025-12-15")};
    // Open-ended: the 2026 payment starts its own twelve parts in April.
    QTest::newRow("open-ended premium, next year")
        << premium << year(2026)
        << QList<qint64>{8333, 8333, 8333, 8334, 8334, 8334, 8334, 8334, 8333, 8333, 8333, 8333}
        << QList<QDate>{d("2026-01-15"), d("2026-12-15")};
    // Quarterly tax paid until mid-2025: the payment of 2025-04-01 is the last
    // and still covers its three months; nothing after June.
    const FixedCost tax{CostCategory::Tax, Money{3000}, d("2024-10-01"), 3, d("2025-05-15")};
    QTest::newRow("repeat that ends")
        << tax << year(2025) << QList<qint64>{1000, 1000, 1000, 1000, 1000, 1000}
        << QList<QDate>{d("2025-01-01"), d("2025-06-01")};
    // A one-off registration fee counts in its own month only.
    const FixedCost fee{CostCategory::Registration, Money{4550}, d("2025-08-31"), 0, {}};
    QTest::newRow("one-off") << fee << year(2025) << QList<qint64>{4550}
                             << QList<QDate>{d("2025-08-31"), d("2025-08-31")};
    QTest::newRow("one-off outside") << fee << year(2026) << QList<qint64>{} << QList<QDate>{};
    // Paid on the 31st: the parts fall on each month's last day.
    const FixedCost loan{CostCategory::Loan, Money{600}, d("2026-01-31"), 3, {}};
    QTest::newRow("month ends") << loan << CostPeriod{d("2026-01-01"), d("2026-03-31")}
                                << QList<qint64>{200, 200, 200}
                                << QList<QDate>{d("2026-01-31"), d("2026-03-31")};
    // A repeat far beyond any period (a damaged value) still ends at once:
    // 9 cents over a billion months, one cent each to the first nine.
    const FixedCost endless{CostCategory::Other, Money{9}, d("2025-04-15"), 1000000000, {}};
    QTest::newRow("huge repeat") << endless << year(2025)
                                 << QList<qint64>{1, 1, 1, 1, 1, 1, 1, 1, 1}
                                 << QList<QDate>{d("2025-04-15"), d("2025-12-15")};
    QTest::newRow("huge repeat, later year")
        << endless << year(2030) << QList<qint64>{} << QList<QDate>{};
    QTest::newRow("starts after the period")
        << premium << year(2024) << QList<qint64>{} << QList<QDate>{};
}

void CostPeriodTest::fixed_cost_parts() {
    QFETCH(FixedCost, cost);
    QFETCH(CostPeriod, period);
    QFETCH(QList<qint64>, parts);
    QFETCH(QList<QDate>, days);
    const QList<DatedCost> found = mantivo::fixed_cost_parts(cost, period);
    QList<qint64> amounts;
    for (const DatedCost& part : found) {
        QVERIFY(period.contains(part.date));
        QCOMPARE(part.category, cost.category);
        amounts.append(part.amount.minor);
    }
    QCOMPARE(amounts, parts);
    if (!days.isEmpty()) {
        QCOMPARE(found.front().date, days.front());
        QCOMPARE(found.back().date, days.back());
    }
}

void CostPeriodTest::totals_by_category() {
    // 2025 of a kilometre/litre car: fuel, a service, a quarterly tax that
    // ends, and a yearly premium cut by the year.
    const Costs costs{fuel("2025-02-10", 6000), fuel("2025-07-01", 7000),
                      service("2025-07-01", 25000), service("2024-12-30", 99999)};
    const QList<FuelPurchase> fills{{d("2025-02-10"), 40, Money{6000}},
                                    {d("2025-07-01"), 40, Money{7000}},
                                    {d("2024-12-20"), 50, Money{99999}}};
    const Fixed fixed{{CostCategory::Insurance, Money{100001}, d("2025-04-15"), 12, {}},
                      {CostCategory::Tax, Money{3000}, d("2024-10-01"), 3, d("2025-05-15")}};
    const PeriodCosts figures = period_costs(year(2025), costs, fills, fixed, long_life());

    const std::map<CostCategory, Money> expected{{CostCategory::Fuel, Money{13000}},
                                                 {CostCategory::Service, Money{25000}},
                                                 {CostCategory::Insurance, Money{75002}},
                                                 {CostCategory::Tax, Money{6000}}};
    QVERIFY(figures.by_category == expected);
    QCOMPARE(figures.total, std::optional(Money{119002}));
    QCOMPARE(figures.distance, Ratio(10000));
    QCOMPARE(*figures.per_distance, 11.9002);
    QCOMPARE(*figures.per_fuel_unit, 162.5);  // 130.00 over 80 litres
    QCOMPARE(*figures.per_month, 119002 / 12.0);
    QCOMPARE(*figures.per_day, 119002 / 365.0);

    // No fill-up with a cost: no price per fuel unit, never zero.
    QCOMPARE(period_costs(year(2025), costs, {}, fixed, long_life()).per_fuel_unit, Ratio());
}

void CostPeriodTest::months_of_a_period_data() {
    QTest::addColumn<CostPeriod>("period");
    QTest::addColumn<double>("months");
    QTest::newRow("calendar year") << year(2025) << 12.0;
    QTest::newRow("leap year") << year(2024) << 12.0;
    QTest::newRow("last 12 months") << CostPeriod{d("2025-12-15"), d("2026-12-14")} << 12.0;
    QTest::newRow("half of April") << CostPeriod{d("2026-04-01"), d("2026-04-15")} << 0.5;
    QTest::newRow("February") << CostPeriod{d("2026-02-01"), d("2026-02-28")} << 1.0;
}

void CostPeriodTest::months_of_a_period() {
    QFETCH(CostPeriod, period);
    QFETCH(double, months);
    QCOMPARE(months_in_period(period), months);
}

void CostPeriodTest::shown_rate() {
    const QLocale us("en_US");
    QCOMPARE(format_rate(Ratio(20.0), "USD", us), QString("$0.20"));
    QCOMPARE(format_rate(Ratio(11.9002), "USD", us), QString("$0.12"));
    QCOMPARE(format_rate(Ratio(), "USD", us), QString("—"));
    QCOMPARE(format_rate(Ratio(15.4), "EUR", QLocale("de_DE")), QString("0,15\u00A0€"));
    // A ratio with no distance is shown as a dash, not infinity or zero.
    const PeriodCosts none = period_costs(year(2026), {fuel("2026-01-01", 500)}, {}, {}, {});
    QCOMPARE(format_rate(none.per_distance, "USD", us), QString("—"));
    // Distance driven but no cost at all: no rate, never a cost of zero.
    const PeriodCosts no_cost = period_costs(year(2025), {}, {}, {}, long_life());
    QVERIFY(no_cost.distance.has_value());
    QCOMPARE(no_cost.per_distance, Ratio());
    QCOMPARE(no_cost.per_month, Ratio());
    QCOMPARE(no_cost.per_day, Ratio());
    QVERIFY(!no_cost.total.has_value());
    QCOMPARE(format_amount(no_cost.total, "USD", us), QString("—"));
    // A cost of nothing kept on purpose (a free fill-up) is a total of 0.
    const PeriodCosts free = period_costs(year(2026), {fuel("2026-01-01", 0)}, {}, {}, {});
    QCOMPARE(format_amount(free.total, "USD", us), QString("$0.00"));
}

QTEST_GUILESS_MAIN(CostPeriodTest)
#include "tst_cost_period.moc"
