/*
 * Checks run_due_computation, which takes a SharedState's service items and builds two row lists,
 * one by due mileage and one by due date, classifies each row, and fills in a DueResult with
 * notice wording, count texts, row texts and a status picture. Most tests start from fresh_state,
 * tick one or more items with make_item, and run with a fixed today and a ChosenDraw. They then
 * check both the state's row arrays and the returned result. The seeding test instead runs through
 * a context from TempWorkDir, whose clock supplies the seed. Items live at svc_items positions 1
 * to kItemCount.
 */
#include <QtTest>
#include <algorithm>
#include <memory>

#include "status/due_computation.h"
#include "store/ole_date.h"
#include "store/shared_state.h"
#include "temp_workdir.h"

using namespace mantivo;

// Registering DueClass and NoticeRule lets them serve as QTest data columns read back with QFETCH.
Q_DECLARE_METATYPE(mantivo::DueClass)
Q_DECLARE_METATYPE(mantivo::NoticeRule)

namespace {

// A random source that hands out one chosen value and remembers its seed.
class ChosenDraw final : public RandomSource {
public:
    // Returning one fixed value makes the picture choice depend only on the chosen u, so each
    // picture case is repeatable.
    explicit ChosenDraw(double u) : u_(u) {}
    // Records the call instead of seeding anything, so a test can check that a run seeded the draw
    // and with what value.
    void seed(quint32 s) override {
        seeded = true;
        last_seed = s;
    }
    // Every call in a run gets the same u, however many draws the computation makes.
    double next_uniform() override { return u_; }

    bool seeded = false;
    quint32 last_seed = 0;

private:
    double u_;
};

QDate d(int y, int m, int day) {
    return QDate(y, m, day);
}

// The last date passes through date_to_ole, so date checks read values back with ole_to_date.
// Ticked is narrowed to qint16, which lets tests store values such as -1 and 2.
ServiceItem make_item(int k, int ticked, qint32 last_mi, qint32 mi_interval, QDate last_date,
                      qint16 month_interval, const QString& text = QString()) {
    ServiceItem item;
    item.item_number = static_cast<qint16>(k);
    item.ticked = static_cast<qint16>(ticked);
    // An empty text becomes "Item k", which is why the undated row in the damaged-records test
    // reads " Item 3".
    item.description = text.isEmpty() ? QStringLiteral("Item %1").arg(k) : text;
    item.last_mileage = last_mi;
    item.mileage_interval = mi_interval;
    item.last_date = date_to_ole(last_date);
    item.month_interval = month_interval;
    return item;
}

// A state with the default thresholds and 38 unticked items numbered 1..38.
std::unique_ptr<SharedState> fresh_state() {
    auto state = std::make_unique<SharedState>();
    // With these thresholds an item due at mileage 1000 is expected to be Due from 750 to 1500,
    // DueSoon from 250 to 749, Overdue from 1501 and NotDue below 250.
    state->due_lo = 250;
    state->due_hi = 500;
    state->due_months = 1;
    state->due_soon = 500;
    // Every slot gets an unticked item so the sorted copies always hold kItemCount entries;
    // unticked items never appear in either row list.
    for (int k = 1; k <= kItemCount; ++k) {
        state->svc_items[k] = make_item(k, 0, 0, 0, d(2000, 1, 1), 0);
    }
    return state;
}

// Both ends are included and the step follows the direction, so run_of(38, 13) gives 38 down to 13
// and run_of(5, 5) gives just 5.
QList<int> run_of(int from, int to) {
    QList<int> items;
    const int step = from <= to ? 1 : -1;
    for (int k = from; k != to + step; k += step) {
        items.append(k);
    }
    return items;
}

// Copies only the first count entries of a row array and widens them to int, so they compare
// directly with a QList<int> of item numbers.
QList<int> rows_of(const std::array<qint16, kItemCount>& rows, int count) {
    QList<int> items;
    for (int r = 0; r < count; ++r) {
        items.append(rows[r]);
    }
    return items;
}

}  // namespace

class DueComputationTest : public QObject {
    Q_OBJECT

private slots:
    void classifies_mileage_rows_data();
    void classifies_mileage_rows();
    void classifies_date_rows_data();
    void classifies_date_rows();
    void adds_months_to_last_date_data();
    void adds_months_to_last_date();
    void ties_keep_item_number_order_data();
    void ties_keep_item_number_order();
    void lists_only_admitted_items_data();
    void lists_only_admitted_items();
    void nothing_ticked_gives_empty_lists();
    void words_notice_and_counts_data();
    void words_notice_and_counts();
    void picks_status_picture_data();
    void picks_status_picture();
    void seeds_draw_from_time_of_day();
    void row_texts_show_full_descriptions_data();
    void row_texts_show_full_descriptions();
    void damaged_item_numbers_and_dates_do_not_crash();
};

void DueComputationTest::classifies_mileage_rows_data() {
    QTest::addColumn<int>("cur_mi");
    QTest::addColumn<DueClass>("expected");

    // Due mileage 1000 with due_lo 250, due_hi 500, due_soon 500.
    QTest::newRow("lower due bound") << 750 << DueClass::Due;
    // Lower bound is due minus due_lo (1000 − 250); upper bound is due plus due_hi (1000 + 500).
    QTest::newRow("at due mileage") << 1000 << DueClass::Due;
    QTest::newRow("upper due bound") << 1500 << DueClass::Due;
    // One mile past 1500 is past the upper bound, so the class flips to Overdue.
    QTest::newRow("just beyond upper bound") << 1501 << DueClass::Overdue;
    // 749 is one below 750, the bottom of the due window, so the row falls into the soon band.
    QTest::newRow("just below due window") << 749 << DueClass::DueSoon;
    QTest::newRow("lower soon bound") << 250 << DueClass::DueSoon;
    // The soon band is due_soon (500) wide below 750, so it starts at 250 and 249 is NotDue.
    QTest::newRow("below soon window") << 249 << DueClass::NotDue;
}

void DueComputationTest::classifies_mileage_rows() {
    QFETCH(int, cur_mi);
    QFETCH(DueClass, expected);

    auto state = fresh_state();
    state->cur_mi = cur_mi;
    // Last mileage 400 plus interval 600 gives the due mileage 1000 that every row of the data
    // table is measured against.
    state->svc_items[1] = make_item(1, 1, 400, 600, d(2030, 1, 1), 0);
    ChosenDraw draw(0.0);
    const DueResult result = run_due_computation(*state, d(2024, 6, 15), draw);

    // The row is listed whatever its class.
    QCOMPARE(state->mi_row_count, 1);
    // The listed due mileage is last_mileage plus mileage_interval.
    QCOMPARE(state->mi_row_due[0], 1000);
    QCOMPARE(result.mi_classes, QList<DueClass>{expected});
    // Exactly one of the three mileage counters is 1 for Due, Overdue or DueSoon; all three stay 0
    // for NotDue.
    QCOMPARE(result.counts.due_by_mi, expected == DueClass::Due ? 1 : 0);
    QCOMPARE(result.counts.overdue_by_mi, expected == DueClass::Overdue ? 1 : 0);
    QCOMPARE(result.counts.soon_by_mi, expected == DueClass::DueSoon ? 1 : 0);
}

void DueComputationTest::classifies_date_rows_data() {
    QTest::addColumn<QDate>("today");
    QTest::addColumn<QDate>("due");
    QTest::addColumn<DueClass>("expected");

    // Any due date in today's calendar month is Due, whether it falls before or after today.
    QTest::newRow("first of this month") << d(2024, 6, 15) << d(2024, 6, 1) << DueClass::Due;
    QTest::newRow("last of this month") << d(2024, 6, 15) << d(2024, 6, 30) << DueClass::Due;
    QTest::newRow("a month and a day ago") << d(2024, 6, 15) << d(2024, 5, 14) << DueClass::Overdue;
    // A due date one month or more before today is Overdue. The leap-year rows fit moving the due
    // date one month on with QDate-style month-end clamping: 31 January moves to 29 February in a
    // leap year.
    QTest::newRow("exactly a month ago") << d(2024, 6, 15) << d(2024, 5, 15) << DueClass::Overdue;
    // A due date less than a month back within the same year is expected to be DueSoon.
    QTest::newRow("less than a month ago") << d(2024, 6, 15) << d(2024, 5, 20) << DueClass::DueSoon;
    QTest::newRow("next month, within a month")
        << d(2024, 6, 15) << d(2024, 7, 10) << DueClass::DueSoon;
    // Due soon reaches forward to exactly one month after today, inclusive; one day more is
    // NotDue.
    QTest::newRow("next month, exactly a month")
        << d(2024, 6, 15) << d(2024, 7, 15) << DueClass::DueSoon;
    QTest::newRow("more than a month ahead")
        << d(2024, 6, 15) << d(2024, 7, 16) << DueClass::NotDue;
    QTest::newRow("same month last year") << d(2024, 6, 15) << d(2023, 6, 15) << DueClass::Overdue;
    // A due date in the previous month across a year boundary is expected to be NotDue until a
    // month has passed, and only then Overdue.
    QTest::newRow("December before, 10 January")
        << d(2025, 1, 10) << d(2024, 12, 20) << DueClass::NotDue;
    QTest::newRow("December before, 19 January")
        << d(2025, 1, 19) << d(2024, 12, 20) << DueClass::NotDue;
    QTest::newRow("December before, 20 January")
        << d(2025, 1, 20) << d(2024, 12, 20) << DueClass::Overdue;
    QTest::newRow("January ahead, 20 December")
        << d(2024, 12, 20) << d(2025, 1, 10) << DueClass::DueSoon;
    // In a leap year 31 January plus a month is 29 February, so on the 28th it is not yet a month
    // overdue.
    QTest::newRow("31 January, 28 February leap")
        << d(2024, 2, 28) << d(2024, 1, 31) << DueClass::DueSoon;
    QTest::newRow("31 January, 29 February leap")
        << d(2024, 2, 29) << d(2024, 1, 31) << DueClass::Overdue;
    QTest::newRow("31 January, 28 February common")
        << d(2023, 2, 28) << d(2023, 1, 31) << DueClass::Overdue;
    // Looking forward, 31 March less a month is 29 February in a leap year, so it only enters the
    // soon band on the 29th.
    QTest::newRow("31 March, 28 February leap")
        << d(2024, 2, 28) << d(2024, 3, 31) << DueClass::NotDue;
    QTest::newRow("31 March, 29 February leap")
        << d(2024, 2, 29) << d(2024, 3, 31) << DueClass::DueSoon;
}

void DueComputationTest::classifies_date_rows() {
    QFETCH(QDate, today);
    QFETCH(QDate, due);
    QFETCH(DueClass, expected);

    // Item 10 is listed by date only; month interval 0 makes the last date due.
    auto state = fresh_state();
    state->svc_items[10] = make_item(10, 1, 0, 0, due, 0);
    ChosenDraw draw(0.0);
    const DueResult result = run_due_computation(*state, today, draw);

    QCOMPARE(state->dt_row_count, 1);
    // The due date is stored as an OLE date in dt_row_due and converted back for comparison.
    QCOMPARE(ole_to_date(state->dt_row_due[0]), due);
    QCOMPARE(result.dt_classes, QList<DueClass>{expected});
    QCOMPARE(result.counts.due_by_dt, expected == DueClass::Due ? 1 : 0);
    QCOMPARE(result.counts.overdue_by_dt, expected == DueClass::Overdue ? 1 : 0);
    QCOMPARE(result.counts.soon_by_dt, expected == DueClass::DueSoon ? 1 : 0);
}

void DueComputationTest::adds_months_to_last_date_data() {
    QTest::addColumn<QDate>("last");
    QTest::addColumn<int>("months");
    QTest::addColumn<QDate>("due");
    QTest::addColumn<QString>("date_text");

    // The due date is the last date plus month_interval months, clamped to the month's end. The
    // row text shows it as month/day/two-digit year, so 2100 appears as "00" and keeps 28 days,
    // since 2100 is not a leap year.
    QTest::newRow("31 January + 1, leap year")
        << d(2024, 1, 31) << 1 << d(2024, 2, 29) << "2/29/24";
    QTest::newRow("31 January + 1, common year")
        << d(2023, 1, 31) << 1 << d(2023, 2, 28) << "2/28/23";
    QTest::newRow("31 January + 1, 2100") << d(2100, 1, 31) << 1 << d(2100, 2, 28) << "2/28/00";
    QTest::newRow("31 August + 6 across the year")
        << d(2023, 8, 31) << 6 << d(2024, 2, 29) << "2/29/24";
    // A zero interval leaves the due date at the last date itself; a negative interval moves it
    // back, again clamping the day.
    QTest::newRow("no interval") << d(2024, 5, 31) << 0 << d(2024, 5, 31) << "5/31/24";
    QTest::newRow("back one month") << d(2023, 3, 31) << -1 << d(2023, 2, 28) << "2/28/23";
}

void DueComputationTest::adds_months_to_last_date() {
    QFETCH(QDate, last);
    QFETCH(int, months);
    QFETCH(QDate, due);
    QFETCH(QString, date_text);

    auto state = fresh_state();
    state->svc_items[5] =
        make_item(5, 1, 0, 1000, last, static_cast<qint16>(months), QStringLiteral("Oil"));
    ChosenDraw draw(0.0);
    const DueResult result = run_due_computation(*state, d(2024, 6, 15), draw);

    QCOMPARE(due_date(state->svc_items[5]), due);
    QCOMPARE(ole_to_date(state->dt_row_due[0]), due);
    QCOMPARE(result.dt_texts.size(), 1);
    // A date row's text starts with the date and a space, so the first space-separated section is
    // the date column.
    QCOMPARE(result.dt_texts[0].section(QLatin1Char(' '), 0, 0), date_text);
}

void DueComputationTest::ties_keep_item_number_order_data() {
    QTest::addColumn<bool>("by_date");
    QTest::addColumn<QList<int>>("keys");  // key of items 1..38
    QTest::addColumn<QList<int>>("rows");  // expected item numbers in row order

    // Keys fall as item numbers rise, so the sort has to reverse the table.
    QList<int> falling;
    for (int k = 1; k <= kItemCount; ++k) {
        // Item 1 gets key 380 and item 38 gets key 10, so ascending order is the reverse of item
        // order.
        falling.append((39 - k) * 10);
    }

    QList<int> four_seven = falling;
    // Item 7 takes item 4's key of 350, so the two tie between item 5 (340) and item 3 (360). A
    // stable sort puts 4 before 7.
    four_seven[7 - 1] = four_seven[4 - 1];
    QTest::newRow("items 4 and 7 by mileage")
        << false << four_seven << run_of(38, 13) + QList<int>{9, 8, 6, 5, 4, 7, 3, 2, 1};
    QTest::newRow("items 4 and 7 by date")
        << true << four_seven << run_of(38, 8) + QList<int>{6, 5, 4, 7, 3, 2, 1};

    QList<int> own_items = falling;
    for (int k = 31; k <= 38; ++k) {
        // Key 50 is below item 30's key of 90, so items 31 to 38 tie for the lowest key and lead
        // in number order.
        own_items[k - 1] = 50;
    }
    QTest::newRow("items 31 to 38 by date") << true << own_items << run_of(31, 38) + run_of(30, 1);
    QTest::newRow("items 31 to 38 by mileage")
        << false << own_items << run_of(31, 38) + run_of(30, 13) + run_of(9, 1);

    const QList<int> all_equal(kItemCount, 100);
    // With every key equal the rows stay in item order, minus items 10 to 12 for mileage.
    QTest::newRow("all equal by mileage") << false << all_equal << run_of(1, 9) + run_of(13, 38);
    QTest::newRow("all equal by date") << true << all_equal << run_of(1, 38);
}

void DueComputationTest::ties_keep_item_number_order() {
    QFETCH(bool, by_date);
    QFETCH(QList<int>, keys);
    QFETCH(QList<int>, rows);

    auto state = fresh_state();
    const QDate base(2020, 1, 1);
    for (int k = 1; k <= kItemCount; ++k) {
        const int key = keys[k - 1];
        // The key is the due mileage, or the due date's day after base.
        state->svc_items[k] = by_date
                                  ? make_item(k, 1, 0, 1000, base.addDays(key).addMonths(-12), 12)
                                  : make_item(k, 1, key - 300, 300, base, 0);
    }
    ChosenDraw draw(0.0);
    run_due_computation(*state, d(2024, 6, 15), draw);

    if (by_date) {
        QCOMPARE(rows_of(state->dt_rows, state->dt_row_count), rows);
        for (int r = 0; r < state->dt_row_count; ++r) {
            QCOMPARE(ole_to_date(state->dt_row_due[r]), base.addDays(keys[rows[r] - 1]));
        }
    } else {
        QCOMPARE(rows_of(state->mi_rows, state->mi_row_count), rows);
        for (int r = 0; r < state->mi_row_count; ++r) {
            QCOMPARE(state->mi_row_due[r], keys[rows[r] - 1]);
        }
    }

    // Every item of the sorted copies takes part, ordered like a stable sort.
    QList<int> all = run_of(1, kItemCount);
    // Builds the expected order of the sorted copies. Every item here is ticked, so all kItemCount
    // positions must match.
    std::stable_sort(all.begin(), all.end(),
                     [&](int a, int b) { return keys[a - 1] < keys[b - 1]; });
    // The sorted copies are indexed from 1, like svc_items.
    const ItemTable& sorted = by_date ? state->items_by_dt : state->items_by_mi;
    for (int pos = 1; pos <= kItemCount; ++pos) {
        QCOMPARE(int(sorted[pos].item_number), all[pos - 1]);
    }
}

void DueComputationTest::lists_only_admitted_items_data() {
    QTest::addColumn<int>("item");
    QTest::addColumn<int>("ticked");
    QTest::addColumn<bool>("by_mileage");
    QTest::addColumn<bool>("by_date");

    // Items 10, 11 and 12 appear only in the date list; other item numbers appear in both.
    QTest::newRow("item 9") << 9 << 1 << true << true;
    QTest::newRow("item 10") << 10 << 1 << false << true;
    QTest::newRow("item 11") << 11 << 1 << false << true;
    QTest::newRow("item 12") << 12 << 1 << false << true;
    QTest::newRow("item 13") << 13 << 1 << true << true;
    QTest::newRow("item 38") << 38 << 1 << true << true;
    // Only ticked equal to 1 admits an item; 0, 2 and -1 keep it out of both lists.
    QTest::newRow("ticked 0") << 3 << 0 << false << false;
    QTest::newRow("ticked 2") << 3 << 2 << false << false;
    QTest::newRow("ticked -1") << 3 << -1 << false << false;
}

void DueComputationTest::lists_only_admitted_items() {
    QFETCH(int, item);
    QFETCH(int, ticked);
    QFETCH(bool, by_mileage);
    QFETCH(bool, by_date);

    // Mileage fields that would make the item due: they must not list item 11.
    auto state = fresh_state();
    state->cur_mi = 5000;
    // Last mileage 2000 plus 3000 equals the current 5000, and 20 December plus six months lands
    // in today's month, so a listed row is Due either way.
    state->svc_items[item] = make_item(item, ticked, 2000, 3000, d(2023, 12, 20), 6);
    ChosenDraw draw(0.0);
    const DueResult result = run_due_computation(*state, d(2024, 6, 15), draw);

    QCOMPARE(state->mi_row_count, by_mileage ? 1 : 0);
    QCOMPARE(result.mi_texts.size(), state->mi_row_count);
    QCOMPARE(state->dt_row_count, by_date ? 1 : 0);
    QCOMPARE(result.dt_texts.size(), state->dt_row_count);
    if (by_mileage) {
        QCOMPARE(int(state->mi_rows[0]), item);
        QCOMPARE(result.mi_classes[0], DueClass::Due);
    }
    if (by_date) {
        QCOMPARE(int(state->dt_rows[0]), item);
        QCOMPARE(result.dt_classes[0], DueClass::Due);
    }
    // The count text counts Due and Overdue rows, so one Due row gives "1".
    QCOMPARE(result.mi_count_text, by_mileage ? QStringLiteral("1") : QStringLiteral("0"));
    QCOMPARE(result.dt_count_text, by_date ? QStringLiteral("1") : QStringLiteral("0"));
}

void DueComputationTest::nothing_ticked_gives_empty_lists() {
    auto state = fresh_state();
    state->cur_mi = 100000;
    // Rows of an earlier run lie beyond the new counts and must not be shown.
    state->mi_row_count = 5;
    state->dt_row_count = 5;
    // Neither the picture nor the draw value matters here; only the emptied lists and the NoneDue
    // notice do.
    ChosenDraw draw(0.5);
    const DueResult result = run_due_computation(*state, d(2024, 6, 15), draw);

    QCOMPARE(state->mi_row_count, 0);
    QCOMPARE(state->dt_row_count, 0);
    QVERIFY(result.mi_texts.isEmpty());
    QVERIFY(result.dt_texts.isEmpty());
    QCOMPARE(result.mi_count_text, QStringLiteral("0"));
    QCOMPARE(result.dt_count_text, QStringLiteral("0"));
    QCOMPARE(result.notice, QStringLiteral("No service items are due"));
    QCOMPARE(result.rule, NoticeRule::NoneDue);
}

void DueComputationTest::words_notice_and_counts_data() {
    QTest::addColumn<QList<int>>("due_mileages");  // items 1..n, ticked
    QTest::addColumn<QList<QDate>>("due_dates");   // of the same items
    QTest::addColumn<QString>("notice");
    QTest::addColumn<QString>("mi_count");
    QTest::addColumn<QString>("dt_count");

    // Current mileage 10000, today 15 June 2024, default thresholds.
    const QDate later(2030, 1, 1);
    // The notice reports only the most severe class present. One overdue item hides the five due
    // ones, while the count text adds Due and Overdue rows to give "6".
    QTest::newRow("one overdue and five due")
        << QList<int>{9000, 10000, 10000, 10000, 10000, 10000} << QList<QDate>(6, later)
        << " 1 service item(s) are OVERDUE!"
        << "6"
        << "0";
    QTest::newRow("overdue by mileage and due by date")
        << QList<int>{9000} << QList<QDate>{d(2024, 6, 1)} << " 1 service item(s) are OVERDUE!"
        << "1"
        << "1";
    // The OVERDUE number adds the overdue rows from both lists: one by mileage plus one by date.
    QTest::newRow("overdue in both lists")
        << QList<int>{9000, 20000} << QList<QDate>{later, d(2024, 1, 1)}
        << " 2 service item(s) are OVERDUE!"
        << "1"
        << "1";
    // DueSoon rows count toward neither the count texts nor a DUE notice.
    QTest::newRow("due and due soon")
        << QList<int>{10000, 10600} << QList<QDate>{later, d(2024, 7, 10)}
        << " 1 service item(s) are DUE!"
        << "1"
        << "0";
    QTest::newRow("due in both lists")
        << QList<int>{10250, 30000} << QList<QDate>{later, d(2024, 6, 28)}
        << " 2 service item(s) are DUE!"
        << "1"
        << "1";
    // The soon number also sums both lists, and every notice but the NoneDue one starts with a
    // space.
    QTest::newRow("due soon in both lists")
        << QList<int>{10600} << QList<QDate>{d(2024, 7, 10)} << " 2 service item(s) are due soon"
        << "0"
        << "0";
    QTest::newRow("nothing due yet")
        << QList<int>{20000, 30000} << QList<QDate>{later, later} << "No service items are due"
        << "0"
        << "0";
}

void DueComputationTest::words_notice_and_counts() {
    QFETCH(QList<int>, due_mileages);
    QFETCH(QList<QDate>, due_dates);
    QFETCH(QString, notice);
    QFETCH(QString, mi_count);
    QFETCH(QString, dt_count);

    auto state = fresh_state();
    state->cur_mi = 10000;
    for (int i = 0; i < due_mileages.size(); ++i) {
        const int k = i + 1;
        // The last values sit one interval before the due values: 3000 miles and six months. So
        // each item falls due at the listed mileage and date.
        state->svc_items[k] =
            make_item(k, 1, due_mileages[i] - 3000, 3000, due_dates[i].addMonths(-6), 6);
    }
    ChosenDraw draw(0.0);
    const DueResult result = run_due_computation(*state, d(2024, 6, 15), draw);

    QCOMPARE(result.notice, notice);
    QCOMPARE(result.mi_count_text, mi_count);
    QCOMPARE(result.dt_count_text, dt_count);
}

void DueComputationTest::picks_status_picture_data() {
    // Item 1 falls due at 1000, so 2000 is Overdue, 1000 Due, 500 DueSoon and 0 NoneDue. Its date
    // is far ahead with no interval.
    QTest::addColumn<int>("cur_mi");  // against one item due at 1000
    QTest::addColumn<double>("u");
    QTest::addColumn<NoticeRule>("rule");
    QTest::addColumn<QString>("picture");

    struct Case {
        int cur_mi;
        NoticeRule rule;
        const char* name;
        const char* files[3];
    };
    const Case cases[] = {
        {2000, NoticeRule::Overdue, "overdue", {"mybomb.bmp", "fire.ico", "trffc16.ico"}},
        {1000, NoticeRule::Due, "due", {"trffc14.ico", "trffc10c.ico", "trffc19b.ico"}},
        {500, NoticeRule::DueSoon, "due soon", {"slow.bmp", "slow.bmp", "trffc10b.ico"}},
        {0, NoticeRule::NoneDue, "none due", {"go!.bmp", "go!.bmp", "trffc10a.ico"}},
    };
    // u in [0, 1/3) draws 1, [1/3, 2/3) draws 2, [2/3, 1) draws 3.
    const struct {
        double u;
        int r;
    } draws[] = {{0.0, 1}, {0.3333, 1}, {0.3334, 2}, {0.6666, 2}, {0.6667, 3}, {0.999999, 3}};
    for (const Case& c : cases) {
        for (const auto& draw : draws) {
            QTest::addRow("%s, u %g", c.name, draw.u)
                << c.cur_mi << draw.u << c.rule << QString::fromLatin1(c.files[draw.r - 1]);
        }
    }
}

void DueComputationTest::picks_status_picture() {
    QFETCH(int, cur_mi);
    QFETCH(double, u);
    QFETCH(NoticeRule, rule);
    QFETCH(QString, picture);

    auto state = fresh_state();
    state->cur_mi = cur_mi;
    state->svc_items[1] = make_item(1, 1, 0, 1000, d(2030, 1, 1), 0);
    ChosenDraw draw(u);
    const DueResult result = run_due_computation(*state, d(2024, 6, 15), draw);

    QCOMPARE(result.rule, rule);
    QCOMPARE(result.picture, picture);
    // Every picture chosen must appear among status_picture_files().
    QVERIFY(status_picture_files().contains(picture));
}

void DueComputationTest::seeds_draw_from_time_of_day() {
    // The context's run seeds its random source afresh from the clock.
    mantivo::test::TempWorkDir work;
    struct Run {
        bool seeded;
        quint32 seed;
        QString picture;
    };
    auto run_at = [&](double seconds) {
        auto context = work.make_context();
        // The context's clock is expected to be a FixedClock; that cast is how the time of day is
        // set.
        static_cast<FixedClock&>(*context->clock).set_seconds_of_day(seconds);
        auto draw = std::make_unique<ChosenDraw>(0.5);
        // A raw pointer is kept before ownership moves into the context so the seed can be read
        // after the run, while the context still lives.
        ChosenDraw* raw = draw.get();
        context->random = std::move(draw);
        const DueResult result = run_due_computation(*context);
        return Run{raw->seeded, raw->last_seed, result.picture};
    };
    const Run morning = run_at(8 * 3600.0);
    QVERIFY(morning.seeded);
    QCOMPARE(morning.picture, QStringLiteral("go!.bmp"));
    // The same time of day gives the same seed, and half a second later gives a different one, so
    // the seed depends on fractions of a second.
    QCOMPARE(run_at(8 * 3600.0).seed, morning.seed);
    QVERIFY(run_at(8 * 3600.0 + 0.5).seed != morning.seed);
    QVERIFY(run_at(20 * 3600.0).seed != morning.seed);
}

void DueComputationTest::row_texts_show_full_descriptions_data() {
    QTest::addColumn<QString>("description");
    QTest::addColumn<QString>("shown");

    // Descriptions are shown at exactly 70 characters: shorter ones padded with spaces, longer
    // ones cut.
    QTest::newRow("short, filled to 70") << "Change oil"
                                         << "Change oil" + QString(60, QLatin1Char(' '));
    QTest::newRow("longer than 70, cut")
        << QString(75, QLatin1Char('x')) << QString(70, QLatin1Char('x'));
    // "Rotate tires   " padded to 70 is the same string as "Rotate tires" plus 58 spaces.
    QTest::newRow("trailing blanks kept") << "Rotate tires   "
                                          << "Rotate tires" + QString(58, QLatin1Char(' '));
}

void DueComputationTest::row_texts_show_full_descriptions() {
    QFETCH(QString, description);
    QFETCH(QString, shown);

    auto state = fresh_state();
    // Last mileage 27500 plus 3000 shows as " 30500 ", and 29 February plus twelve months clamps
    // to 28 February, shown as "2/28/25".
    state->svc_items[2] = make_item(2, 1, 27500, 3000, d(2024, 2, 29), 12, description);
    ChosenDraw draw(0.0);
    const DueResult result = run_due_computation(*state, d(2024, 6, 15), draw);

    QCOMPARE(result.mi_texts, QStringList{" 30500 " + shown});
    QCOMPARE(result.dt_texts, QStringList{"2/28/25 " + shown});
    // The sorted copies hold the description at its full width as well; the
    // item falls due after the unticked ones, so it sorts to the end.
    QCOMPARE(state->items_by_mi[kItemCount].description, shown);
    QCOMPARE(state->items_by_dt[kItemCount].description, shown);
}

void DueComputationTest::damaged_item_numbers_and_dates_do_not_crash() {
    // Records read from a damaged file: numbers outside the table, a date no
    // calendar holds, a mileage sum beyond 32 bits.
    auto state = fresh_state();
    state->cur_mi = 100;
    // 2147483000 plus 2000 passes the qint32 maximum of 2147483647; the listed due mileage is
    // expected to stop at that maximum.
    state->svc_items[1] = make_item(1, 1, 2147483000, 2000, d(2024, 6, 1), 0);
    // Slot 2 holds item number 500, outside the table. It stays out of the mileage list but keeps
    // a date row with a blank description.
    state->svc_items[2] = make_item(500, 1, 0, 0, d(2024, 6, 1), 0);
    state->svc_items[3] = make_item(3, 1, 0, 0, d(2024, 6, 1), 0);
    state->svc_items[3].last_date = std::numeric_limits<double>::quiet_NaN();
    ChosenDraw draw(0.0);
    const DueResult result = run_due_computation(*state, d(2024, 6, 15), draw);

    // The two mileage rows are item 3 (due 0) and then item 1 at the clamped maximum.
    QCOMPARE(state->mi_row_count, 2);
    QCOMPARE(state->mi_row_due[1], std::numeric_limits<qint32>::max());
    QCOMPARE(state->dt_row_count, 3);
    // Item 500 keeps its place in the date list with a blank description;
    // the undated item goes last and counts nowhere.
    QCOMPARE(QList<int>({state->dt_rows[0], state->dt_rows[1], state->dt_rows[2]}),
             QList<int>({1, 500, 3}));
    QCOMPARE(result.dt_texts[1], "6/1/24 " + QString(70, QLatin1Char(' ')));
    // The undated row shows a blank date column: a space, then "Item 3" padded to 70.
    QCOMPARE(result.dt_texts[2], " Item 3" + QString(64, QLatin1Char(' ')));
    QCOMPARE(result.dt_classes, QList<DueClass>({DueClass::Due, DueClass::Due, DueClass::NotDue}));
}

QTEST_GUILESS_MAIN(DueComputationTest)
#include "due_computation_test.moc"
