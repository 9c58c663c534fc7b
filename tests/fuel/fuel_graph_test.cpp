// The fuel economy graph's numbers: its points in entry mode and bucket
// mode, the bucket bounds, the scale and time labels, the range's miles per
// gallon, and the cases with too little data.
#include <QtTest>

#include "fuel/fuel_graph.h"
#include "store/ole_date.h"
#include "store/values.h"

using namespace mantivo;

namespace {

const QDate kDay0(2024, 1, 1);

// A log sorted by mileage, position 0 unused: the creation record days_before
// days before the first fill-up, then one fill-up per given day offset, 300
// miles and 10 gallons apart, with the given MPG values.
struct Log {
    std::vector<GasEntry> entries = std::vector<GasEntry>(kMaxLogEntries + 1);
    int count = 0;

    void add(QDate date, qint32 mileage, float gallons, float mpg) {
        entries[++count] = GasEntry{date_to_ole(date), mileage, gallons, mpg};
    }
};

Log fill_ups(const QList<int>& days, const QList<float>& mpgs, int days_before = 30) {
    Log log;
    log.add(kDay0.addDays(-days_before), 10000, 0, 0);
    for (int i = 0; i < days.size(); ++i) {
        log.add(kDay0.addDays(days[i]), 10000 + 300 * (i + 1), 10, mpgs[i]);
    }
    return log;
}

QStringList scale(double lo, double hi) {
    QStringList texts;
    for (int k = 0; k < 10; ++k) {
        texts.append(format_picture(lo + k * (hi - lo) / 9, u"##.00"));
    }
    return texts;
}

}  // namespace

class FuelGraphTest : public QObject {
    Q_OBJECT

private slots:
    void entry_mode_plots_each_fill_up() {
        // The creation record at 100 miles, fill-ups at 400 (15 gallons, 20
        // mpg) and 700 (10 gallons, 30 mpg): two points.
        Log log;
        log.add(kDay0, 100, 0, 0);
        log.add(kDay0.addDays(20), 400, 15, 20);
        log.add(kDay0.addDays(40), 700, 10, 30);
        const GasGraph g = Gas_Graph(log.entries, log.count, kDay0, kDay0.addDays(40));

        QVERIFY(!g.insufficient);
        QVERIFY(!g.bucket_mode);
        QCOMPARE(g.points, 2);
        QCOMPARE(g.values[1], 20.0f);
        QCOMPARE(g.values[2], 30.0f);
        QCOMPARE(g.scale_texts, (QStringList{"20.00", "21.11", "22.22", "23.33", "24.44", "25.56",
                                             "26.67", "27.78", "28.89", "30.00"}));
        // The lowest on the bottom scale line, the highest on the top one,
        // on the first two time columns.
        QCOMPARE(g.x(1), 4560.0);
        QCOMPARE(g.y(1), 2760.0);
        QCOMPARE(g.x(2), 5040.0);
        QCOMPARE(g.y(2), 600.0);
        QStringList times(10);
        times[0] = QStringLiteral("01-21-24");
        times[1] = QStringLiteral("02-10-24");
        QCOMPARE(g.time_texts, times);
        QCOMPARE(g.mpg, 600.0 / 25);
        QCOMPARE(g.average_text, QStringLiteral("24."));
    }

    void range_mpg_divides_miles_since_the_fill_up_before() {
        // 100 miles (creation), 400 with 10 gallons, 700 with 12 gallons.
        Log log;
        log.add(kDay0, 100, 0, 0);
        log.add(kDay0.addDays(10), 400, 10, 30);
        log.add(kDay0.addDays(20), 700, 12, 25);
        log.add(kDay0.addDays(30), 1000, 10, 30);
        GasGraph g = Gas_Graph(log.entries, log.count, kDay0, kDay0.addDays(20));
        QCOMPARE(g.mpg, 600.0 / 22);
        QCOMPARE(g.average_text, QStringLiteral("27.27"));
        // A range that leaves the first fill-up out starts from its mileage.
        g = Gas_Graph(log.entries, log.count, kDay0.addDays(11), kDay0.addDays(30));
        QVERIFY(g.insufficient);
        g = Gas_Graph(log.entries, log.count, kDay0.addDays(5), kDay0.addDays(30));
        QCOMPARE(g.points, 3);
        QCOMPARE(g.mpg, 900.0 / 32);
    }

    void too_little_data_draws_nothing_data() {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("from");  // day offsets of the range
        QTest::addColumn<int>("to");
        QTest::newRow("creation record and one fill-up") << 1 << -30 << 0;
        QTest::newRow("a range of one day") << 5 << 2 << 2;
        QTest::newRow("two entries in the range") << 5 << 2 << 3;
        QTest::newRow("a range after the last entry") << 5 << 10 << 20;
        QTest::newRow("a range before the first entry") << 5 << -90 << -60;
    }

    void too_little_data_draws_nothing() {
        QFETCH(int, count);
        QFETCH(int, from);
        QFETCH(int, to);
        QList<int> days;
        QList<float> mpgs;
        for (int i = 0; i < count; ++i) {
            days.append(i);
            mpgs.append(25);
        }
        const Log log = fill_ups(days, mpgs);
        const GasGraph g =
            Gas_Graph(log.entries, log.count, kDay0.addDays(from), kDay0.addDays(to));
        QVERIFY(g.insufficient);
        QVERIFY(g.average_text.isEmpty());

        // The report then has no range MPG to print.
        SharedState state;
        state.graph_mpg = 31.5;
        keep_graph(state, g);
        QCOMPARE(state.graph_mpg, 0.0);
    }

    void twelve_entries_drawn_whole_use_buckets() {
        // Fill-ups every 10 days: the span from entry 2 is 100 days, a step
        // of 10; one entry per bucket, the last bucket holding the last two.
        QList<int> days;
        QList<float> mpgs;
        for (int i = 0; i < 11; ++i) {
            days.append(10 * i);
            mpgs.append(20 + i);
        }
        const Log log = fill_ups(days, mpgs);
        const GasGraph g =
            Gas_Graph(log.entries, log.count, kDay0.addDays(-30), kDay0.addDays(100));
        QVERIFY(g.bucket_mode);
        QCOMPARE(g.points, 10);
        for (int k = 1; k <= 9; ++k) {
            QCOMPARE(g.bounds[k], kDay0.addDays(10 * (k - 1)));
            QCOMPARE(g.values[k], float(20 + k - 1));
        }
        QCOMPARE(g.values[10], 29.5f);
        QCOMPARE(g.bounds[11], kDay0.addDays(101));
        QCOMPARE(g.time_texts.constLast(), mm_dd_yy(kDay0.addDays(90)));
        QCOMPARE(g.scale_texts, scale(20, 29.5));
        QCOMPARE(g.mpg, 3300.0 / 110);
    }

    void bucket_bounds_round_halves_to_even_and_empty_buckets_copy() {
        // Whole log, S = entry 2's day 0, span 25 days: a step of 2.5, so
        // the offsets 2.5, 7.5, 12.5, 17.5 and 22.5 round to even.
        const QList<int> days{0, 1, 3, 8, 11, 12, 13, 16, 18, 21, 22, 25};
        const QList<float> mpgs{20, 22, 24, 26, 28, 30, 32, 34, 36, 38, 40, 42};
        const Log log = fill_ups(days, mpgs);
        const GasGraph g = Gas_Graph(log.entries, log.count, kDay0.addDays(-30), kDay0.addDays(25));
        QVERIFY(g.bucket_mode);
        const QList<int> offsets{0, 2, 5, 8, 10, 12, 15, 18, 20, 22, 26};
        for (int k = 1; k <= 11; ++k) {
            QCOMPARE(g.bounds[k], kDay0.addDays(offsets[k - 1]));
        }
        // Bucket 3 (days 5 to 7) is empty and copies bucket 2.
        const QList<float> values{21, 24, 24, 26, 28, 31, 34, 36, 38, 41};
        for (int k = 1; k <= 10; ++k) {
            QCOMPARE(g.values[k], values[k - 1]);
        }
        QCOMPARE(g.lo, 21.0f);
        QCOMPARE(g.hi, 41.0f);
    }

    void empty_first_bucket_takes_the_next_and_late_buckets_repeat_the_last() {
        // The range runs from 6 days before the first fill-up to 15 days after
        // the last: a step of 4.6 days. Bucket 1 is empty, buckets 8 to 10 lie
        // after the last entry.
        const QList<int> days{0, 1, 3, 8, 11, 12, 13, 16, 18, 21, 22, 25};
        const QList<float> mpgs{20, 22, 24, 26, 28, 30, 32, 34, 36, 38, 40, 42};
        const Log log = fill_ups(days, mpgs);
        const GasGraph g = Gas_Graph(log.entries, log.count, kDay0.addDays(-6), kDay0.addDays(40));
        QVERIFY(g.bucket_mode);
        const QList<int> offsets{-6, -1, 3, 8, 12, 17, 22, 26, 31, 35, 41};
        for (int k = 1; k <= 11; ++k) {
            QCOMPARE(g.bounds[k], kDay0.addDays(offsets[k - 1]));
        }
        const QList<float> values{21, 21, 24, 27, 32, 37, 41, 41, 41, 41};
        for (int k = 1; k <= 10; ++k) {
            QCOMPARE(g.values[k], values[k - 1]);
        }
        QCOMPARE(g.scale_texts, scale(21, 41));
    }

    void eleven_points_stay_inside_the_frame() {
        // 12 fill-ups; the range starts at the second, so 11 entries are
        // plotted, none of them the creation record.
        QList<int> days;
        QList<float> mpgs;
        for (int i = 0; i < 12; ++i) {
            days.append(3 * i);
            mpgs.append(i % 2 ? 30 : 20);
        }
        const Log log = fill_ups(days, mpgs);
        const GasGraph g = Gas_Graph(log.entries, log.count, kDay0.addDays(3), kDay0.addDays(33));
        QVERIFY(!g.bucket_mode);
        QCOMPARE(g.points, 11);
        QCOMPARE(g.time_texts.size(), 11);
        QCOMPARE(g.x(1), 4560.0);
        QCOMPARE(g.x(11), 8880.0);
        for (int k = 2; k <= 11; ++k) {
            QVERIFY(g.x(k) > g.x(k - 1));
            QVERIFY(g.x(k) < graph_geometry::kFrameRight);
        }
    }

    void equal_values_lie_flat_on_the_bottom_line() {
        const Log log = fill_ups({0, 10, 20}, {25, 25, 25});
        const GasGraph g = Gas_Graph(log.entries, log.count, kDay0.addDays(-30), kDay0.addDays(20));
        QCOMPARE(g.points, 3);
        QCOMPARE(g.scale_texts, QStringList(10, QStringLiteral("25.00")));
        for (int k = 1; k <= 3; ++k) {
            QCOMPARE(g.y(k), 2760.0);
        }
        QCOMPARE(GetY(20, 30, 25), 1680.0);
    }
};

QTEST_GUILESS_MAIN(FuelGraphTest)
#include "fuel_graph_test.moc"
