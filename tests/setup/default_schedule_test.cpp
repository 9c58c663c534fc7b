/*
 * Checks the default service schedule and the estimate of each item's last service.
 * load_default_schedule fills the numbered service items of a SharedState with descriptions, tick
 * flags and month and mileage intervals. estimate_last_service then sets each item's last mileage
 * and last date from the current mileage, model year and today's date, so most tests call the two
 * in that order on a fresh state. Table tests pre-fill every slot with a marker record to show
 * which positions the loader writes, and estimate tests trace worked mileage and date arithmetic,
 * date-only items, zero intervals and kilometre vehicles.
 */
#include <QtTest>

#include "setup/default_schedule.h"
#include "store/ole_date.h"
#include "store/records.h"
#include "store/shared_state.h"

using namespace mantivo;

namespace {

// Placeholder the tests expect, before padding to 70 characters, in every own item from 31 to 38.
const QString kOwn = QStringLiteral("Add your own maintenance item here");

// Positions are the item numbers themselves, so position 0 lies outside the schedule; the cast
// lets the tests index with an int.
ServiceItem& item_at(SharedState& state, int i) {
    return state.svc_items[static_cast<size_t>(i)];
}

// A record whose every field differs from anything the schedule sets.
ServiceItem marker(int i) {
    ServiceItem m;
    // Item numbers from 100 up cannot match the 1 to 38 the loader assigns, and they differ per
    // position, so a row written into the wrong slot shows.
    m.item_number = static_cast<qint16>(100 + i);
    m.ticked = 7;
    m.description = QStringLiteral("stale");
    m.mileage_interval = 4242;
    m.month_interval = 42;
    m.last_mileage = 424242;
    m.last_date = 12345.0;
    return m;
}

}  // namespace

// Each slot named x_data supplies rows that QtTest feeds, one at a time, to the slot x through
// QFETCH.
class DefaultScheduleTest : public QObject {
    Q_OBJECT

private slots:
    void table_rows_data();
    void table_rows();
    void whole_table();
    void mileage_items_data();
    void mileage_items();
    void date_only_items_data();
    void date_only_items();
    void new_vehicle_whole_table();
    void zero_interval_data();
    void zero_interval();
    void kilometre_schedule_data();
    void kilometre_schedule();
    void kilometre_yearly_mileage();
};

// Spot rows across the table: group ends such as 9 and 38, date-only items with mileage 0, and
// descriptions with ampersands, dashes and commas that must be stored unchanged.
void DefaultScheduleTest::table_rows_data() {
    QTest::addColumn<int>("item");
    QTest::addColumn<QString>("description");
    QTest::addColumn<int>("ticked");
    QTest::addColumn<int>("months");
    QTest::addColumn<int>("miles");

    QTest::newRow("1 oil change") << 1 << "Change oil and replace oil filter" << 1 << 6 << 3000;
    QTest::newRow("2 timing belt") << 2 << "Replace timing belt" << 0 << 48 << 60000;
    QTest::newRow("6 brakes, ampersand")
        << 6 << "Inspect/Replace all brake pads/shoes & braking components" << 1 << 12 << 15000;
    QTest::newRow("9 last of phase 2")
        << 9 << "Inspect and service air conditioning system" << 1 << 24 << 30000;
    QTest::newRow("10 date only, ticked")
        << 10 << "Check operation of lights and horn" << 1 << 6 << 0;
    QTest::newRow("12 date only, clear")
        << 12 << "Wax/Polish exterior of vehicle; clean interior" << 0 << 12 << 0;
    QTest::newRow("15 oil level") << 15 << "Check oil level" << 0 << 2 << 2500;
    QTest::newRow("16 coolant") << 16 << "Check antifreeze/engine coolant level" << 0 << 3 << 4500;
    QTest::newRow("21 double dash")
        << 21 << "Inspect emission system -- replace PCV valve if necessary" << 0 << 24 << 30000;
    QTest::newRow("22 oxygen sensor") << 22 << "Replace oxygen sensor" << 0 << 60 << 75000;
    QTest::newRow("28 commas") << 28 << "Check C/V boots, steering boots, and all suspension seals"
                               << 0 << 12 << 15000;
    QTest::newRow("30 tires") << 30 << "Rotate tires" << 0 << 6 << 7500;
    QTest::newRow("31 first own") << 31 << kOwn << 0 << 0 << 0;
    QTest::newRow("38 last own") << 38 << kOwn << 0 << 0 << 0;
}

void DefaultScheduleTest::table_rows() {
    QFETCH(int, item);
    QFETCH(QString, description);
    QFETCH(int, ticked);
    QFETCH(int, months);
    QFETCH(int, miles);

    SharedState state;
    // Every position up to kItemTableSize is pre-filled, so a field the loader failed to set would
    // keep its marker value and fail the comparisons.
    for (int i = 0; i <= kItemTableSize; ++i) {
        item_at(state, i) = marker(i);
    }
    const QDate today(2024, 6, 15);
    load_default_schedule(state, today);

    const ServiceItem& it = item_at(state, item);
    QCOMPARE(it.item_number, item);
    // Descriptions are space-padded to exactly 70 characters; a longer text would fail the size
    // check on the next line.
    QCOMPARE(it.description, description.leftJustified(70, QLatin1Char(' ')));
    QCOMPARE(it.description.size(), 70);
    QCOMPARE(it.ticked, ticked);
    QCOMPARE(it.month_interval, months);
    QCOMPARE(it.mileage_interval, miles);
    QCOMPARE(it.last_mileage, 0);
    // Own items get today's date from the loader; the dates of the other items are left to the
    // estimate tests.
    if (item >= 31) {
        QCOMPARE(ole_to_date(it.last_date), today);
    }
}

void DefaultScheduleTest::whole_table() {
    SharedState state;
    for (int i = 0; i <= kItemTableSize; ++i) {
        item_at(state, i) = marker(i);
    }
    load_default_schedule(state, QDate(2024, 6, 15));

    QList<int> ticked;
    int month_sum = 0;
    int mile_sum = 0;
    // Items 1 to 38 are the whole schedule; each must have a non-blank, right-padded description
    // and a tick flag of exactly 0 or 1.
    for (int i = 1; i <= 38; ++i) {
        const ServiceItem& it = item_at(state, i);
        QCOMPARE(it.item_number, i);
        QCOMPARE(it.description.size(), 70);
        QVERIFY2(!it.description.trimmed().isEmpty(), qPrintable(QString::number(i)));
        QCOMPARE(it.description, it.description.trimmed().leftJustified(70, QLatin1Char(' ')));
        if (it.ticked == 1) {
            ticked.append(i);
        } else {
            QCOMPARE(it.ticked, 0);
        }
        month_sum += it.month_interval;
        mile_sum += it.mileage_interval;
    }
    // Only items 1 and 3 to 11 start ticked; item 2, the timing belt, and every item from 12 on do
    // not.
    QCOMPARE(ticked, (QList<int>{1, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
    // Sums over the table: a mistyped interval anywhere changes them.
    QCOMPARE(month_sum, 689);
    QCOMPARE(mile_sum, 827500);

    // The own items all carry the placeholder; the positions beyond 38 and
    // position 0 are not part of the schedule.
    for (int i = 31; i <= 38; ++i) {
        QCOMPARE(item_at(state, i).description.trimmed(), kOwn);
    }
    // The loader writes neither position 0 nor the positions after 38, so their markers survive.
    QCOMPARE(item_at(state, 0), marker(0));
    QCOMPARE(item_at(state, 39), marker(39));
    QCOMPARE(item_at(state, 40), marker(40));
}

// Worked from the rows: a vehicle at or under 15000 miles is taken to drive 15000 a year,
// otherwise its mileage divided by its age in years. The last service is the last whole multiple
// of the interval. The miles since it, divided by the monthly figure and rounded half to even,
// give the months back from today.
void DefaultScheduleTest::mileage_items_data() {
    QTest::addColumn<QDate>("today");
    QTest::addColumn<int>("mileage");
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("item");
    QTest::addColumn<int>("last_mileage");
    QTest::addColumn<QDate>("last_date");

    const QDate jun15(2024, 6, 15);
    // With mileage 0 every mileage item is last serviced today at 0 miles, whatever the model
    // year.
    QTest::newRow("new vehicle, item 1") << jun15 << 0 << 2024 << 1 << 0 << jun15;
    QTest::newRow("new vehicle, item 30") << jun15 << 0 << 2024 << 30 << 0 << jun15;
    QTest::newRow("new vehicle of an old model year") << jun15 << 0 << 2010 << 22 << 0 << jun15;
    // Yearly 27999 / 2 = 13999.5, 1166.625 a month.
    QTest::newRow("27999 two years old, item 1: 999 miles is one month")
        << jun15 << 27999 << 2022 << 1 << 27000 << QDate(2024, 5, 15);
    // Item 3 every 15000 miles: last at 15000, 12999 miles since, and 12999 / 1166.625 = 11.14, so
    // 11 months back.
    QTest::newRow("27999 two years old, item 3: 12999 miles is 11 months")
        << jun15 << 27999 << 2022 << 3 << 15000 << QDate(2023, 7, 15);
    // Item 2 every 60000: 27999 is below one interval, so the last service is at 0, and 27999 /
    // 1166.625 = 24.0 months back.
    QTest::newRow("27999 two years old, item 2: below the interval")
        << jun15 << 27999 << 2022 << 2 << 0 << QDate(2022, 6, 15);
    // Few miles: 15000 a year, 1250 a month.
    QTest::newRow("12000 ten years old, item 5: 9.6 months is 10")
        << jun15 << 12000 << 2014 << 5 << 0 << QDate(2023, 8, 15);
    // 12000 is a whole multiple of item 1's 3000, so there are no miles since and the date is
    // today.
    QTest::newRow("12000 ten years old, item 1: on a whole interval")
        << jun15 << 12000 << 2014 << 1 << 12000 << jun15;
    // Item 1: 3625 - 3000 = 625 miles at 1250 a month is exactly 0.5 months.
    QTest::newRow("half a month rounds down to even 0")
        << jun15 << 3625 << 2024 << 1 << 3000 << jun15;
    QTest::newRow("1.5 months rounds up to even 2")
        << jun15 << 4875 << 2024 << 1 << 3000 << QDate(2024, 4, 15);
    // Item 30 every 7500: 3125 miles since 0 at 1250 a month is 2.5 months.
    QTest::newRow("2.5 months rounds down to even 2")
        << jun15 << 3125 << 2024 << 30 << 0 << QDate(2024, 4, 15);
    QTest::newRow("15000 miles still counts as 15000 a year")
        << jun15 << 15000 << 2022 << 2 << 0 << QDate(2023, 6, 15);
    // 15001 / 2 = 7500.5 a year, 625.04 a month, so 15001 miles is 24 months back.
    QTest::newRow("15001 miles two years old: its own 7500.5 a year")
        << jun15 << 15001 << 2022 << 2 << 0 << QDate(2022, 6, 15);
    // In these rows the earliest date is January of the year before the model year; 24 months back
    // reach June 2022, which moves forward to 15 January 2023.
    QTest::newRow("this model year above 15000: 24 months back, then January of last year")
        << jun15 << 30000 << 2024 << 2 << 0 << QDate(2023, 1, 15);
    // Day 31 is clamped to the last day of February; 1250 miles is one month at 15000 a year.
    QTest::newRow("month end into a leap February")
        << QDate(2024, 3, 31) << 1250 << 2024 << 1 << 0 << QDate(2024, 2, 29);
    QTest::newRow("month end into a common February")
        << QDate(2023, 3, 31) << 1250 << 2023 << 1 << 0 << QDate(2023, 2, 28);
    // From 29 February 2024, twelve months back land in a common February and clamp to the 28th.
    QTest::newRow("leap day back twelve months")
        << QDate(2024, 2, 29) << 15000 << 2024 << 2 << 0 << QDate(2023, 2, 28);
    // Item 30: 6250 miles at 1250 a month is 5 months, giving 15 October 2023, which is before
    // January 2024 and so moves forward to 15 January 2024.
    QTest::newRow("next model year: moved forward to January of this year")
        << QDate(2024, 3, 15) << 6250 << 2025 << 30 << 0 << QDate(2024, 1, 15);
    // 10 months back from 31 July is 30 September; stepping forward one month
    // at a time passes February 2024 and keeps its 29th.
    QTest::newRow("forward move keeps the clamped day")
        << QDate(2024, 7, 31) << 12500 << 2026 << 22 << 0 << QDate(2025, 1, 29);
    // Yearly = 30000 / (2024 - 2025) = -30000: the months come out negative.
    QTest::newRow("next model year above 15000: dated after today")
        << jun15 << 30000 << 2025 << 2 << 0 << QDate(2025, 6, 15);
    // Zero miles since the last whole interval means zero months, so the negative monthly figure
    // has no effect and the date is today.
    QTest::newRow("next model year above 15000: on a whole interval")
        << jun15 << 30000 << 2025 << 1 << 30000 << jun15;
}

// Besides the last mileage and date, the estimate must leave a mileage item's interval, tick and
// description as loaded.
void DefaultScheduleTest::mileage_items() {
    QFETCH(QDate, today);
    QFETCH(int, mileage);
    QFETCH(int, year);
    QFETCH(int, item);
    QFETCH(int, last_mileage);
    QFETCH(QDate, last_date);

    SharedState state;
    load_default_schedule(state, today);
    // A copy, taken before the estimate, of the fields the estimate must not change.
    const ServiceItem before = item_at(state, item);
    estimate_last_service(state, mileage, static_cast<qint16>(year), today);

    const ServiceItem& it = item_at(state, item);
    QCOMPARE(it.last_mileage, last_mileage);
    QCOMPARE(ole_to_date(it.last_date), last_date);
    // The raw OLE value is compared too, so a fraction of a day would fail even when the date part
    // matches.
    QCOMPARE(it.last_date, date_to_ole(last_date));  // a whole day, no time of day
    QCOMPARE(it.mileage_interval, before.mileage_interval);
    QCOMPARE(it.month_interval, before.month_interval);
    QCOMPARE(it.ticked, before.ticked);
    QCOMPARE(it.description, before.description);
}

// Worked from the rows: the age is the difference in years times 12, n is the number of whole
// intervals in it, and the last date is age / n / 2 months back, cut to a whole number. A later
// model year, an interval longer than the age, or an interval of 0 give 1 June instead: of this
// year when the model year is later, otherwise of the model year.
void DefaultScheduleTest::date_only_items_data() {
    QTest::addColumn<QDate>("today");
    QTest::addColumn<int>("mileage");
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("item");
    QTest::addColumn<int>("months");
    QTest::addColumn<QDate>("last_date");

    const QDate jun15(2024, 6, 15);
    QTest::newRow("model year after this year")
        << jun15 << 20000 << 2025 << 11 << 6 << QDate(2024, 6, 1);
    QTest::newRow("model year after this year, early in the year")
        << QDate(2024, 2, 10) << 0 << 2025 << 10 << 6 << QDate(2024, 6, 1);
    // Age 0 in the model year gives today.
    QTest::newRow("model year this year") << jun15 << 0 << 2024 << 12 << 12 << jun15;
    // Age 72, interval 12: n = 6 and 72 / 6 / 2 = 6 months back.
    QTest::newRow("six years old, item 12: half 6")
        << jun15 << 72000 << 2018 << 12 << 12 << QDate(2023, 12, 15);
    QTest::newRow("six years old, item 10: half 3")
        << jun15 << 72000 << 2018 << 10 << 6 << QDate(2024, 3, 15);
    // Mileage plays no part here: 0 miles gives the same date as the 72000-mile row.
    QTest::newRow("new vehicle of an old model year, item 10")
        << jun15 << 0 << 2018 << 10 << 6 << QDate(2024, 3, 15);
    QTest::newRow("one year back, item 12: one interval, half 6")
        << jun15 << 15000 << 2023 << 12 << 12 << QDate(2023, 12, 15);
    QTest::newRow("one year back, item 11: two intervals, half 3")
        << jun15 << 15000 << 2023 << 11 << 6 << QDate(2024, 3, 15);
    // Age 24, interval 7: n = 3, half = 24 / 3 / 2 = 4 (not 7 / 2).
    QTest::newRow("half from the whole intervals in the age")
        << jun15 << 30000 << 2022 << 10 << 7 << QDate(2024, 2, 15);
    // Age 72, interval 5: n = 14, 72 / 14 / 2 = 2.57, cut to 2.
    QTest::newRow("half is cut, not rounded")
        << jun15 << 50000 << 2018 << 12 << 5 << QDate(2024, 4, 15);
    QTest::newRow("interval longer than the age")
        << jun15 << 5000 << 2023 << 12 << 13 << QDate(2023, 6, 1);
    // Interval 0 gives 1 June of the model year, 2020.
    QTest::newRow("interval 0") << jun15 << 5000 << 2020 << 11 << 0 << QDate(2020, 6, 1);
    QTest::newRow("month end, item 12 into a leap February")
        << QDate(2024, 8, 31) << 60000 << 2018 << 12 << 12 << QDate(2024, 2, 29);
    QTest::newRow("month end, item 10 into a 31-day month")
        << QDate(2024, 8, 31) << 60000 << 2018 << 10 << 6 << QDate(2024, 5, 31);
    QTest::newRow("month end into a common February")
        << QDate(2023, 8, 31) << 60000 << 2017 << 12 << 12 << QDate(2023, 2, 28);
    // Age 48, interval 12: n = 4 and half 6, so 6 months back from 29 February is 29 August 2023.
    QTest::newRow("leap day today")
        << QDate(2024, 2, 29) << 40000 << 2020 << 12 << 12 << QDate(2023, 8, 29);
}

void DefaultScheduleTest::date_only_items() {
    QFETCH(QDate, today);
    QFETCH(int, mileage);
    QFETCH(int, year);
    QFETCH(int, item);
    QFETCH(int, months);
    QFETCH(QDate, last_date);

    SharedState state;
    load_default_schedule(state, today);
    // The month interval is overwritten before the estimate so each row can try its own interval
    // against the age.
    item_at(state, item).month_interval = static_cast<qint16>(months);
    estimate_last_service(state, mileage, static_cast<qint16>(year), today);

    const ServiceItem& it = item_at(state, item);
    QCOMPARE(ole_to_date(it.last_date), last_date);
    // Date-only items take kDateOnlyMileage as both last mileage and mileage interval; the literal
    // check below pins its value at 9999999.
    QCOMPARE(it.last_mileage, kDateOnlyMileage);
    QCOMPARE(it.mileage_interval, kDateOnlyMileage);
    QCOMPARE(it.last_mileage, 9999999);
    QCOMPARE(it.month_interval, months);
}

// On a new vehicle every schedule item starts today, while the own items and positions up to 40
// must come through the estimate unchanged.
void DefaultScheduleTest::new_vehicle_whole_table() {
    const QDate today(2024, 6, 15);
    SharedState state;
    load_default_schedule(state, today);
    // Own items with values the estimate must leave alone.
    for (int i = 31; i <= 38; ++i) {
        item_at(state, i).last_mileage = 1000 + i;
        // Each own item gets its own date, 1 to 8 January 2020, so a swap or a reset between them
        // shows.
        item_at(state, i).last_date = date_to_ole(QDate(2020, 1, i - 30));
    }
    // A whole copy of the state after the loader, compared item by item after the estimate.
    const SharedState loaded = state;

    estimate_last_service(state, 0, 2024, today);

    for (int i = 1; i <= 30; ++i) {
        const ServiceItem& it = item_at(state, i);
        const ServiceItem& was = loaded.svc_items[static_cast<size_t>(i)];
        QCOMPARE(ole_to_date(it.last_date), today);
        QCOMPARE(it.month_interval, was.month_interval);
        // Items 10 to 12 are the date-only items and take the 9999999 marker instead of an
        // interval.
        if (i >= 10 && i <= 12) {
            QCOMPARE(it.last_mileage, 9999999);
            QCOMPARE(it.mileage_interval, 9999999);
        } else {
            QCOMPARE(it.last_mileage, 0);
            QCOMPARE(it.mileage_interval, was.mileage_interval);
            QVERIFY(it.mileage_interval > 0);
        }
    }
    // Positions 39 and 40 lie beyond the schedule and must also stay as loaded.
    for (int i = 31; i <= 40; ++i) {
        QCOMPARE(item_at(state, i), loaded.svc_items[static_cast<size_t>(i)]);
    }
}

void DefaultScheduleTest::zero_interval_data() {
    QTest::addColumn<int>("mileage");
    QTest::addColumn<int>("last_mileage");
    QTest::addColumn<QDate>("last_date");

    // An item without a mileage interval keeps its values, except on a new
    // vehicle, where every item starts today at 0 miles.
    QTest::newRow("used vehicle keeps the values") << 20000 << 1234 << QDate(2019, 3, 3);
    QTest::newRow("new vehicle starts today") << 0 << 0 << QDate(2024, 6, 15);
}

void DefaultScheduleTest::zero_interval() {
    QFETCH(int, mileage);
    QFETCH(int, last_mileage);
    QFETCH(QDate, last_date);

    const QDate today(2024, 6, 15);
    SharedState state;
    load_default_schedule(state, today);
    // Item 7 normally has a mileage interval; zeroing it and planting known values shows whether
    // the estimate touches it.
    ServiceItem& it = item_at(state, 7);
    it.mileage_interval = 0;
    it.last_mileage = 1234;
    it.last_date = date_to_ole(QDate(2019, 3, 3));

    // With 20000 miles and model year 2020, an item with an interval would get a computed date
    // instead.
    estimate_last_service(state, mileage, 2020, today);

    QCOMPARE(item_at(state, 7).mileage_interval, 0);
    QCOMPARE(item_at(state, 7).last_mileage, last_mileage);
    QCOMPARE(ole_to_date(item_at(state, 7).last_date), last_date);
}

// A kilometre vehicle's intervals: the miles of the table scaled to round
// kilometre figures; the date-only items and own items keep their markers.
void DefaultScheduleTest::kilometre_schedule_data() {
    QTest::addColumn<int>("item");
    QTest::addColumn<int>("km");
    QTest::newRow("1: 3000 miles") << 1 << 5000;
    QTest::newRow("2: 60000 miles") << 2 << 100000;
    QTest::newRow("3: 15000 miles") << 3 << 25000;
    QTest::newRow("5: 45000 miles") << 5 << 75000;
    // 7500 miles is about 12070 km, but the row expects 12000, so the figures are not a plain
    // conversion.
    QTest::newRow("13: 7500 miles") << 13 << 12000;
    QTest::newRow("15: 2500 miles") << 15 << 4000;
    QTest::newRow("16: 4500 miles") << 16 << 7500;
    QTest::newRow("22: 75000 miles") << 22 << 120000;
    QTest::newRow("10: by date only") << 10 << 0;
    QTest::newRow("31: own item") << 31 << 0;
}

void DefaultScheduleTest::kilometre_schedule() {
    QFETCH(int, item);
    QFETCH(int, km);
    const QDate today(2024, 6, 15);
    // The same date is loaded once for miles and once for a kilometre vehicle, and the two results
    // may differ only in the mileage interval.
    SharedState miles;
    load_default_schedule(miles, today);
    SharedState metric;
    load_default_schedule(
        metric, today,
        VehicleUnits{DistanceUnit::Kilometres, FuelUnit::Litres, EconomyFigure::LitresPer100Km});
    QCOMPARE(item_at(metric, item).mileage_interval, km);
    // Everything else as for a miles vehicle.
    ServiceItem expected = item_at(miles, item);
    expected.mileage_interval = km;
    QCOMPARE(item_at(metric, item), expected);
}

// The 15000 miles a year taken for a new vehicle are 25000 km: a five-year
// old vehicle at 24000 km is still taken to drive them.
void DefaultScheduleTest::kilometre_yearly_mileage() {
    const QDate today(2024, 6, 15);
    const VehicleUnits km{DistanceUnit::Kilometres, FuelUnit::Litres, EconomyFigure::KmPerLitre};
    SharedState state;
    load_default_schedule(state, today, km);
    estimate_last_service(state, 24000, 2019, today, km);
    // Item 3 (25000 km): last at 0 km, 24000 km ago at 25000 km a year.
    QCOMPARE(item_at(state, 3).last_mileage, 0);
    // 24000 / (25000 / 12) = 11.52 months, rounded to 12, so one year back from today.
    QCOMPARE(ole_to_date(item_at(state, 3).last_date), QDate(2023, 6, 15));
}

// Runs the slots without a GUI application.
QTEST_GUILESS_MAIN(DefaultScheduleTest)
#include "default_schedule_test.moc"
