// The fuel log by mileage, the service items by due mileage and due date and
// the maintenance log by date are put in order with a stable sort. They used
// to be ordered by neighbour exchanges; on random and adversarial tables both
// give the same order, equal keys keeping their file order.
#include <QtTest>
#include <cmath>
#include <limits>
#include <random>

#include "fuel/fuel_figures.h"
#include "maintlog/maint_log_logic.h"
#include "status/due_computation.h"
#include "store/ole_date.h"

using namespace mantivo;

namespace {

// The former order, kept here as the reference: passes over positions
// first..last exchange neighbours when the first is strictly greater; the
// next pass stops at the last exchange; a pass without exchanges ends it.
template <typename Greater, typename Exchange>
void exchange_sort(int first, int last, Greater greater, Exchange exchange) {
    int bound = last;
    while (bound > first) {
        const int limit = bound - 1;
        bound = 0;
        for (int i = first; i <= limit; ++i) {
            if (greater(i)) {
                exchange(i);
                bound = i;
            }
        }
    }
}

// Kinds of table: keys drawn from a few values (many ties), from the whole
// range, already in order, in reverse order, all equal, and the extremes.
enum Shape { FewKeys, WideKeys, Ascending, Descending, AllEqual, Extremes, kShapes };

qint32 draw_key(Shape shape, int position, int count, std::mt19937& random) {
    switch (shape) {
        case FewKeys:
            return std::uniform_int_distribution<qint32>(0, 3)(random) * 1000;
        case WideKeys:
            return std::uniform_int_distribution<qint32>(
                std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max())(random);
        case Ascending:
            return position / 2;
        case Descending:
            return count - position / 2;
        case AllEqual:
            return 7;
        default: {
            const qint32 extremes[] = {std::numeric_limits<qint32>::min(),
                                       std::numeric_limits<qint32>::max(), 0, -1, 1};
            return extremes[std::uniform_int_distribution<int>(0, 4)(random)];
        }
    }
}

// Every table size that matters: empty, one, two, small, and a full log.
const int kCounts[] = {0, 1, 2, 3, 9, 38, 200, kMaxLogEntries};

}  // namespace

class SortOrdersTest : public QObject {
    Q_OBJECT

private slots:
    void fuel_log_by_mileage_data();
    void fuel_log_by_mileage();
    void maintenance_log_by_date_data();
    void maintenance_log_by_date();
    void maintenance_dates_that_are_no_number_go_last();
    void items_by_due_mileage_and_date_data();
    void items_by_due_mileage_and_date();
};

void SortOrdersTest::fuel_log_by_mileage_data() {
    QTest::addColumn<int>("shape");
    QTest::addColumn<int>("count");
    for (int shape = 0; shape < kShapes; ++shape) {
        for (int count : kCounts) {
            QTest::addRow("shape %d, %d entries", shape, count) << shape << count;
        }
    }
}

void SortOrdersTest::fuel_log_by_mileage() {
    QFETCH(int, shape);
    QFETCH(int, count);
    for (unsigned seed = 1; seed <= 5; ++seed) {
        std::mt19937 random(seed * 7919 + unsigned(count));
        // Position 0 is unused; one more entry past count must stay where it is.
        std::vector<GasEntry> log(count + 2);
        for (int i = 0; i < count + 2; ++i) {
            log[i].mileage = draw_key(Shape(shape), i, count, random);
            log[i].gallons = float(i);  // tells equal mileages apart
        }
        std::vector<GasEntry> reference = log;
        exchange_sort(
            1, count, [&](int i) { return reference[i].mileage > reference[i + 1].mileage; },
            [&](int i) { std::swap(reference[i], reference[i + 1]); });
        sort_gas_log_by_mileage(log, count);
        QVERIFY2(log == reference, qPrintable(QStringLiteral("seed %1").arg(seed)));
    }
}

void SortOrdersTest::maintenance_log_by_date_data() {
    QTest::addColumn<int>("shape");
    QTest::addColumn<int>("count");
    for (int shape = 0; shape < kShapes; ++shape) {
        for (int count : kCounts) {
            QTest::addRow("shape %d, %d entries", shape, count) << shape << count;
        }
    }
}

void SortOrdersTest::maintenance_log_by_date() {
    QFETCH(int, shape);
    QFETCH(int, count);
    for (unsigned seed = 1; seed <= 5; ++seed) {
        std::mt19937 random(seed * 104729 + unsigned(count));
        std::vector<MaintEntry> log(count + 2);
        const double odd_dates[] = {0.0, -0.0, 45000.5, -1e300, 1e300, HUGE_VAL, -HUGE_VAL};
        for (int i = 0; i < count + 2; ++i) {
            const qint32 key = draw_key(Shape(shape), i, count, random);
            log[i].date = shape == Extremes ? odd_dates[std::uint32_t(key) % 7] : double(key) / 4;
            log[i].mileage = i;  // tells equal dates apart
        }
        std::vector<MaintEntry> reference = log;
        exchange_sort(
            1, count, [&](int i) { return reference[i].date > reference[i + 1].date; },
            [&](int i) { std::swap(reference[i], reference[i + 1]); });
        sort_maint_log(log, count);
        for (int i = 0; i < count + 2; ++i) {  // -0.0 and 0.0 compare equal: check bits
            QVERIFY2(log[i].mileage == reference[i].mileage &&
                         std::signbit(log[i].date) == std::signbit(reference[i].date),
                     qPrintable(QStringLiteral("seed %1, position %2").arg(seed).arg(i)));
        }
    }
}

void SortOrdersTest::maintenance_dates_that_are_no_number_go_last() {
    // Neighbour exchanges left such an entry wherever the exchanges around it
    // happened to stop; the stable sort needs a total order and puts it last.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    std::vector<MaintEntry> log(6);
    const double dates[] = {0, 300, nan, 100, nan, 200};
    for (int i = 1; i <= 5; ++i) {
        log[i] = MaintEntry{dates[i], i, QString()};
    }
    sort_maint_log(log, 5);
    QList<qint32> order;
    for (int i = 1; i <= 5; ++i) {
        order.append(log[i].mileage);
    }
    QCOMPARE(order, (QList<qint32>{3, 5, 1, 2, 4}));
}

void SortOrdersTest::items_by_due_mileage_and_date_data() {
    QTest::addColumn<int>("shape");
    for (int shape = 0; shape < kShapes; ++shape) {
        QTest::addRow("shape %d", shape) << shape;
    }
}

void SortOrdersTest::items_by_due_mileage_and_date() {
    QFETCH(int, shape);
    for (unsigned seed = 1; seed <= 20; ++seed) {
        std::mt19937 random(seed);
        ItemTable items{};
        const double odd_dates[] = {
            0.0,   -700000.0, 3e6,       45000.75,
            1e300, HUGE_VAL,  -HUGE_VAL, std::numeric_limits<double>::quiet_NaN()};
        for (int k = 0; k < int(items.size()); ++k) {
            ServiceItem& item = items[k];
            item.item_number = qint16(k);
            item.last_mileage = draw_key(Shape(shape), k, kItemCount, random);
            item.mileage_interval = draw_key(Shape(shape), k, kItemCount, random);
            const qint32 key = draw_key(Shape(shape), k, kItemCount, random);
            item.month_interval = qint16(key % 40);
            item.last_date =
                shape == Extremes ? odd_dates[std::uint32_t(key) % 8] : 45000.0 + (key % 400) * 3;
        }
        for (bool by_date : {false, true}) {
            ItemTable sorted = items;
            ItemTable reference = items;
            auto key = [by_date](const ServiceItem& item) {
                const QDate d = due_date(item);
                return by_date
                           ? (d.isValid() ? d.toJulianDay() : std::numeric_limits<qint64>::max())
                           : qint64(due_mileage(item));
            };
            exchange_sort(
                1, kItemCount, [&](int i) { return key(reference[i]) > key(reference[i + 1]); },
                [&](int i) { swap_items(i, i + 1, reference); });
            by_date ? sort_items_by_date(sorted) : sort_items_by_mileage(sorted);
            for (int k = 0; k < int(items.size()); ++k) {
                QVERIFY2(sorted[k].item_number == reference[k].item_number,
                         qPrintable(QStringLiteral("seed %1, %2, position %3")
                                        .arg(seed)
                                        .arg(by_date ? "by date" : "by mileage")
                                        .arg(k)));
            }
        }
    }
}

QTEST_GUILESS_MAIN(SortOrdersTest)
#include "tst_sort_orders.moc"
