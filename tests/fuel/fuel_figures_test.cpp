/*
 * Checks compute_fuel_figures, which reads a car's fuel log from the data directory into
 * SharedState and returns the texts the screen shows. Each case writes a log through encode_record
 * and record_file into a temporary work directory, presets the state with a stale average of 21.5,
 * and then checks the texts, the count, the low, high and average figures kept in the state, and
 * that the file is unchanged. Further cases check the stable sort by mileage, the rising, falling
 * and steady trend, refusals that leave the state untouched, and logs with a cut-off last record.
 * The last cases check mpg_text and that LogAverage, fed one entry at a time, matches
 * log_average_mpg to the bit.
 */
#include <QtTest>
#include <bit>
#include <cmath>
#include <memory>

#include "fuel/fuel_figures.h"
#include "store/ole_date.h"
#include "store/record_file.h"
#include "store/shared_state.h"
#include "store/values.h"
#include "temp_workdir.h"

using namespace mantivo;

Q_DECLARE_METATYPE(mantivo::GasEntry)

namespace {

const QString kCarFile = QStringLiteral("Blueedan");
const QString kGasFile = QStringLiteral("Blueedan.gas");

// The day is counted from 1 January 2024 and stored as an OLE date, so a later day gives a later
// date even when the mileage is lower.
GasEntry entry(int mileage, float gallons, float mpg, int day = 0) {
    GasEntry e;
    e.date = date_to_ole(QDate(2024, 1, 1).addDays(day));
    e.mileage = mileage;
    e.gallons = gallons;
    e.mpg = mpg;
    return e;
}

// A fuel log as the program writes it: the creation record at 10000 miles,
// then fill-ups of 10 gallons with the given MPG, each 10 × MPG miles on.
QList<GasEntry> log_with_mpgs(const QList<float>& mpgs) {
    // The creation record has no fuel and no MPG, and it always takes day 0.
    QList<GasEntry> log{entry(10000, 0, 0)};
    int mileage = 10000;
    for (qsizetype i = 0; i < mpgs.size(); ++i) {
        // A fill-up of 10 gallons at, say, 21.2 MPG moves the mileage on by qRound(212) = 212
        // miles.
        mileage += qRound(mpgs[i] * 10);
        log.append(entry(mileage, 10, mpgs[i], int(i) + 1));
    }
    return log;
}

// Each entry is encoded on its own, and whole_file_bytes joins the records into the bytes of a
// complete log file.
QByteArray file_bytes(const QList<GasEntry>& log) {
    QList<QByteArray> records;
    for (const GasEntry& e : log) {
        records.append(encode_record(e));
    }
    return record_file::whole_file_bytes(records);
}

std::unique_ptr<SharedState> state_for_car() {
    auto state = std::make_unique<SharedState>();
    state->car_file = kCarFile;
    state->gas_log_on = true;
    // A stale average shows whether a case replaces avg_mpg or leaves it alone.
    state->avg_mpg = 21.5;  // left from an earlier vehicle
    return state;
}

}  // namespace

class FuelFiguresTest : public QObject {
    Q_OBJECT

private slots:
    void missing_log_is_created_empty();
    void shows_figures_data();
    void shows_figures();
    void sorts_by_mileage_keeping_equal_mileages_data();
    void sorts_by_mileage_keeping_equal_mileages();
    void works_out_trend_data();
    void works_out_trend();
    void reports_unusable_logs_data();
    void reports_unusable_logs();
    void keeps_the_complete_entries_of_a_cut_off_log_data();
    void keeps_the_complete_entries_of_a_cut_off_log();
    void formats_figures_data();
    void formats_figures();
    void keeps_the_average_as_entries_are_added_data();
    void keeps_the_average_as_entries_are_added();
};

void FuelFiguresTest::missing_log_is_created_empty() {
    test::TempWorkDir work;
    auto state = state_for_car();
    // A stale count checks that a missing log resets gas_count to zero.
    state->gas_count = 4;

    const Result<FuelFigures> computed = compute_fuel_figures(*state, work.data_dir());

    QVERIFY2(computed, qPrintable(computed.error()));
    const FuelFigures& figures = *computed;
    QVERIFY(work.data_exists(kGasFile));
    // The log is created empty, and the stale average is kept, because there is no fuel to
    // average.
    QCOMPARE(work.read_data(kGasFile).size(), 0);
    QCOMPARE(state->gas_count, 0);
    QCOMPARE(state->avg_mpg, 21.5);
    for (const QString& text : {figures.current_text, figures.average_text, figures.low_text,
                                figures.high_text, figures.trend.word}) {
        QCOMPARE(text, QStringLiteral("N/A"));
    }
}

void FuelFiguresTest::shows_figures_data() {
    QTest::addColumn<QList<GasEntry>>("log");  // in file order
    QTest::addColumn<QString>("current");
    QTest::addColumn<QString>("average");
    QTest::addColumn<QString>("low");
    QTest::addColumn<QString>("high");
    // The low and high MPG columns are compared with the state as they stand; the
    // creation-record-only row expects 9999 and 0 there, with no fill-up to replace them.
    QTest::addColumn<double>("avg_mpg");  // -1: kept from before
    QTest::addColumn<double>("lo_mpg");
    QTest::addColumn<double>("hi_mpg");

    QTest::newRow("creation record only") << QList<GasEntry>{entry(500, 0, 0)} << "N/A"
                                          << "N/A"
                                          << "N/A"
                                          << "N/A" << -1.0 << 9999.0 << 0.0;
    QTest::newRow("one fill-up") << QList<GasEntry>{entry(500, 0, 0), entry(800, 10, 30, 5)}
                                 << "30.00"
                                 << "30.00"
                                 << "30.00"
                                 << "30.00" << 30.0 << 30.0 << 30.0;
    // Average: 1730 − 1000 = 730 miles over 30 gallons gives 24.33; the creation record's 0 MPG is
    // not taken as the lowest.
    QTest::newRow("lowest skips the creation record")
        << QList<GasEntry>{entry(1000, 0, 0), entry(1250, 10, 25, 1), entry(1450, 10, 20, 2),
                           entry(1730, 10, 28, 3)}
        << "28.00"
        << "24.33"
        << "20.00"
        << "28.00" << 730.0 / 30 << 20.0 << 28.0;
    // A figure below 1 shows with no digit before the point, as ".00".
    QTest::newRow("fill-ups of 0 MPG")
        << QList<GasEntry>{entry(1000, 0, 0), entry(1000, 5, 0, 1)} << ".00"
        << ".00"
        << ".00"
        << ".00" << 0.0 << 0.0 << 0.0;
    // The last record in file order is current and ends the average, even
    // when its mileage is lower than an earlier one.
    QTest::newRow("last fill-up with lower mileage")
        << QList<GasEntry>{entry(1000, 0, 0), entry(1600, 20, 30, 1), entry(1400, 10, 40, 2)}
        << "40.00"
        << "13.33"
        << "30.00"
        << "40.00" << 400.0 / 30 << 30.0 << 40.0;
    // Fuel on the creation record is counted: 300 miles over 20 gallons gives 15.
    QTest::newRow("creation record with fuel counts")
        << QList<GasEntry>{entry(1000, 10, 0), entry(1300, 10, 30, 1)} << "30.00"
        << "15.00"
        << "30.00"
        << "30.00" << 15.0 << 30.0 << 30.0;
    // 12.125 and 12.375 are exact in binary, so they sit truly on the half and round to the even
    // digit: "12.12" and "12.38". The average is 200 / 16 = 12.5.
    QTest::newRow("halves round to even")
        << QList<GasEntry>{entry(0, 0, 0), entry(100, 8, 12.125f, 1), entry(200, 8, 12.375f, 2)}
        << "12.38"
        << "12.50"
        << "12.12"
        << "12.38" << 12.5 << 12.125 << 12.375;
    // Damaged figures (no number, infinite) show as damaged instead of nan or
    // inf; the lowest and highest are kept from the sound entries.
    QTest::newRow("last MPG no number")
        << QList<GasEntry>{entry(1000, 0, 0), entry(1300, 10, 30, 1), entry(1600, 10, NAN, 2)}
        << "damaged"
        << "30.00"
        << "damaged"
        << "damaged" << 30.0 << 30.0 << 30.0;
    // An infinite MPG spoils the low and high texts but not the average: 600 miles over 20 gallons
    // gives 30.
    QTest::newRow("infinite MPG earlier")
        << QList<GasEntry>{entry(1000, 0, 0), entry(1300, 10, INFINITY, 1), entry(1600, 10, 30, 2)}
        << "30.00"
        << "30.00"
        << "damaged"
        << "damaged" << 30.0 << 30.0 << 30.0;
    // Infinite fuel spoils only the average, and the state keeps its old 21.5.
    QTest::newRow("infinite fuel")
        << QList<GasEntry>{entry(1000, 0, 0), entry(1300, INFINITY, 30, 1)} << "30.00"
        << "damaged"
        << "30.00"
        << "30.00" << -1.0 << 30.0 << 30.0;
    // With zero fuel in all there is no average to divide out, so the text is N/A and avg_mpg
    // stays 21.5.
    QTest::newRow("no fuel at all keeps the average")
        << QList<GasEntry>{entry(1000, 0, 0), entry(1300, 0, 30, 1)} << "30.00"
        << "N/A"
        << "30.00"
        << "30.00" << -1.0 << 30.0 << 30.0;
}

void FuelFiguresTest::shows_figures() {
    QFETCH(QList<GasEntry>, log);
    QFETCH(QString, current);
    QFETCH(QString, average);
    QFETCH(QString, low);
    QFETCH(QString, high);
    QFETCH(double, avg_mpg);
    QFETCH(double, lo_mpg);
    QFETCH(double, hi_mpg);

    test::TempWorkDir work;
    work.write_data(kGasFile, file_bytes(log));
    auto state = state_for_car();

    const Result<FuelFigures> computed = compute_fuel_figures(*state, work.data_dir());

    QVERIFY2(computed, qPrintable(computed.error()));
    const FuelFigures& figures = *computed;
    // The count includes the creation record.
    QCOMPARE(figures.count, log.size());
    QCOMPARE(state->gas_count, log.size());
    QCOMPARE(figures.current_text, current);
    QCOMPARE(figures.average_text, average);
    QCOMPARE(figures.low_text, low);
    QCOMPARE(figures.high_text, high);
    QCOMPARE(state->avg_mpg, avg_mpg < 0 ? 21.5 : avg_mpg);
    QCOMPARE(state->lo_mpg, lo_mpg);
    QCOMPARE(state->hi_mpg, hi_mpg);
    // Every row has too few entries for a trend, so it must equal a default FuelTrend.
    QCOMPARE(figures.trend, FuelTrend{});
    // Reading leaves the file as it was.
    QCOMPARE(work.read_data(kGasFile), file_bytes(log));
}

void FuelFiguresTest::sorts_by_mileage_keeping_equal_mileages_data() {
    QTest::addColumn<QList<GasEntry>>("log");
    QTest::addColumn<QList<int>>("days");  // the entries' days after sorting

    QTest::newRow("already sorted")
        << QList<GasEntry>{entry(100, 0, 0, 0), entry(200, 5, 20, 1), entry(300, 5, 20, 2)}
        << QList<int>{0, 1, 2};
    QTest::newRow("reversed") << QList<GasEntry>{entry(300, 0, 0, 0), entry(200, 5, 20, 1),
                                                 entry(100, 5, 20, 2)}
                              << QList<int>{2, 1, 0};
    // Mileages 500, 400, 500, 400, 300 on days 0 to 4 sort to 300 (day 4), 400 (days 1 then 3) and
    // 500 (days 0 then 2): equal mileages keep their file order.
    QTest::newRow("equal mileages keep order")
        << QList<GasEntry>{entry(500, 0, 0, 0), entry(400, 5, 20, 1), entry(500, 5, 20, 2),
                           entry(400, 5, 20, 3), entry(300, 5, 20, 4)}
        << QList<int>{4, 1, 3, 0, 2};
}

void FuelFiguresTest::sorts_by_mileage_keeping_equal_mileages() {
    QFETCH(QList<GasEntry>, log);
    QFETCH(QList<int>, days);

    test::TempWorkDir work;
    work.write_data(kGasFile, file_bytes(log));
    auto state = state_for_car();

    QVERIFY(compute_fuel_figures(*state, work.data_dir()).ok());

    QCOMPARE(state->gas_count, days.size());
    // gas_log is indexed from 1.
    for (int i = 1; i <= state->gas_count; ++i) {
        const GasEntry& expected = log[days[i - 1]];
        QCOMPARE(state->gas_log[i], expected);
    }
}

void FuelFiguresTest::works_out_trend_data() {
    QTest::addColumn<QList<float>>("mpgs");  // fill-ups after the creation record
    QTest::addColumn<QString>("word");
    QTest::addColumn<qint32>("colour");

    // The creation record and seven fill-ups make eight entries, one short of a trend, so the text
    // is N/A with colour 0.
    QTest::newRow("8 entries") << QList<float>{20, 20, 20, 20, 30, 30, 30} << "N/A" << 0;
    QTest::newRow("9 entries, steady")
        << QList<float>{20, 20, 20, 20, 20, 20, 20, 20} << "STEADY " << kTrendSteadyColour;
    // The newer four fill-ups average 21.2 against 20 for the older four, 6% higher.
    QTest::newRow("newer 6% above")
        << QList<float>{20, 20, 20, 20, 21.2f, 21.2f, 21.2f, 21.2f} << "RISING " << 16777215;
    // Exactly 5% higher already counts as rising.
    QTest::newRow("newer 5% above")
        << QList<float>{20, 20, 20, 20, 21, 21, 21, 21} << "RISING " << 16777215;
    QTest::newRow("newer 4% above")
        << QList<float>{20, 20, 20, 20, 20.8f, 20.8f, 20.8f, 20.8f} << "STEADY " << -2147483630;
    // A fall of 6% gives FALLING with its own colour.
    QTest::newRow("older 6% above")
        << QList<float>{21.2f, 21.2f, 21.2f, 21.2f, 20, 20, 20, 20} << "FALLING" << 255;
    QTest::newRow("older 4% above")
        << QList<float>{20.8f, 20.8f, 20.8f, 20.8f, 20, 20, 20, 20} << "STEADY " << -2147483630;
    // Nine fill-ups: the oldest of them is left out of the halves, so a low
    // first fill-up cannot make the trend rise.
    QTest::newRow("odd count leaves out oldest fill-up")
        << QList<float>{10, 20, 20, 20, 20, 20, 20, 20, 20} << "STEADY " << -2147483630;
    // The oldest fill-up is dropped, so the halves are four at 20 and four at 22: 10% higher, so
    // RISING.
    QTest::newRow("odd count, newer half rises")
        << QList<float>{20, 20, 20, 20, 20, 22, 22, 22, 22} << "RISING " << 16777215;
}

void FuelFiguresTest::works_out_trend() {
    QFETCH(QList<float>, mpgs);
    QFETCH(QString, word);
    QFETCH(qint32, colour);

    test::TempWorkDir work;
    // Written out of mileage order: the trend works on the sorted log.
    QList<GasEntry> log = log_with_mpgs(mpgs);
    // The first and last fill-ups swap places, so the file is out of mileage order.
    std::swap(log[1], log[log.size() - 1]);
    work.write_data(kGasFile, file_bytes(log));
    auto state = state_for_car();

    const Result<FuelFigures> computed = compute_fuel_figures(*state, work.data_dir());

    QVERIFY2(computed, qPrintable(computed.error()));
    const FuelFigures& figures = *computed;
    QCOMPARE(figures.trend.word, word);
    QCOMPARE(figures.trend.colour, colour);
}

void FuelFiguresTest::reports_unusable_logs_data() {
    QTest::addColumn<QByteArray>("bytes");

    QList<GasEntry> full;
    // One record more than kMaxLogEntries; the first has no fuel, like a creation record.
    for (int i = 0; i < kMaxLogEntries + 1; ++i) {
        full.append(entry(1000 + i, i == 0 ? 0 : 1, i == 0 ? 0 : 25, i));
    }
    QTest::newRow("1501 records") << file_bytes(full);
    // Even with the extra record cut short after 5 bytes, the log is refused.
    QTest::newRow("1501st record cut short")
        << file_bytes(full).left(kMaxLogEntries * kSlotSize + 5);
}

void FuelFiguresTest::keeps_the_complete_entries_of_a_cut_off_log_data() {
    QTest::addColumn<int>("cut");
    QTest::addColumn<int>("complete");
    // Two whole slots and 12 bytes give two complete entries; the second has 30 MPG, so it is
    // shown as current.
    QTest::newRow("last record cut short") << 2 * kSlotSize + 12 << 2;
    // A cut inside the first record leaves no complete entry, so the texts are N/A.
    QTest::newRow("first record cut short") << 7 << 0;
}

void FuelFiguresTest::keeps_the_complete_entries_of_a_cut_off_log() {
    // An append cut off by an older program: the log still opens with its
    // complete entries (the piece is logged).
    QFETCH(int, cut);
    QFETCH(int, complete);
    const QByteArray bytes =
        file_bytes({entry(500, 0, 0), entry(800, 10, 30, 1), entry(1100, 10, 30, 2)}).left(cut);
    test::TempWorkDir work;
    work.write_data(kGasFile, bytes);
    auto state = state_for_car();
    // The test fails if the cut-off warning is not logged.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("is cut off")));
    const Result<FuelFigures> computed = compute_fuel_figures(*state, work.data_dir());
    QVERIFY2(computed, qPrintable(computed.error()));
    const FuelFigures& figures = *computed;
    QCOMPARE(figures.count, complete);
    QCOMPARE(state->gas_count, complete);
    QCOMPARE(figures.current_text, complete > 1 ? QStringLiteral("30.00") : QStringLiteral("N/A"));
    // The cut piece stays in the file, because reading never repairs it.
    QCOMPARE(work.read_data(kGasFile), bytes);
}

void FuelFiguresTest::reports_unusable_logs() {
    QFETCH(QByteArray, bytes);

    test::TempWorkDir work;
    work.write_data(kGasFile, bytes);
    auto state = state_for_car();
    // A stale count and entry that must survive the failed read unchanged.
    state->gas_count = 3;
    state->gas_log[1] = entry(42, 1, 2);

    const Result<FuelFigures> figures = compute_fuel_figures(*state, work.data_dir());

    // A failure carries no figures: the screen keeps its "N/A" texts.
    QVERIFY(!figures);
    QVERIFY(!figures.error().isEmpty());
    // Nothing is taken from a log that cannot be used, and nothing written.
    QCOMPARE(state->gas_count, 3);
    QCOMPARE(state->gas_log[1], entry(42, 1, 2));
    QCOMPARE(state->avg_mpg, 21.5);
    QCOMPARE(work.read_data(kGasFile), bytes);
}

// Each value goes through the "##.00" style picture, with halves rounded to even.
void FuelFiguresTest::formats_figures_data() {
    QTest::addColumn<double>("mpg");
    QTest::addColumn<QString>("text");

    // The picture has no leading digit, so zero shows as ".00".
    QTest::newRow("zero") << 0.0 << ".00";
    QTest::newRow("one decimal") << 7.5 << "7.50";
    // 24.125 is exact in binary, so it rounds to the even 24.12.
    QTest::newRow("half to even, down") << 24.125 << "24.12";
    QTest::newRow("half to even, up") << 24.375 << "24.38";
    // A third whole digit still shows, and the decimals are rounded to two.
    QTest::newRow("more digits than the picture") << 123.456 << "123.46";
}

void FuelFiguresTest::formats_figures() {
    QFETCH(double, mpg);
    QFETCH(QString, text);
    QCOMPARE(mpg_text(mpg), text);
}

QTEST_GUILESS_MAIN(FuelFiguresTest)
void FuelFiguresTest::keeps_the_average_as_entries_are_added_data() {
    QTest::addColumn<QList<GasEntry>>("log");
    // This local helper hides the namespace one: date and MPG stay zero, since only mileage and
    // fuel feed the average.
    const auto entry = [](qint32 mileage, float gallons) {
        return GasEntry{0.0, mileage, gallons, 0.0f};
    };
    QTest::newRow("an opening reading, then fill-ups with decimals")
        << QList<GasEntry>{entry(60000, 0.0f), entry(60312, 10.3f), entry(60655, 11.7f),
                           entry(60901, 8.205f), entry(61230, 12.01f)};
    // Fuel on the first entry counts: 200 miles over 9.9 gallons.
    QTest::newRow("fuel from the first entry on")
        << QList<GasEntry>{entry(100, 3.3f), entry(200, 3.3f), entry(300, 3.3f)};
    // The −4 adds nothing, so 250 miles over 5.5 gallons.
    QTest::newRow("fuel below zero counts as none")
        << QList<GasEntry>{entry(100, 0.0f), entry(200, -4.0f), entry(350, 5.5f)};
    // Fuel that is no number leaves no value from that entry on.
    QTest::newRow("fuel that is no number leaves no average after it") << QList<GasEntry>{
        entry(100, 0.0f), entry(200, 4.0f), entry(300, std::nanf("")), entry(400, 4.0f)};
    QTest::newRow("no fuel at all") << QList<GasEntry>{entry(100, 0.0f), entry(200, 0.0f)};
}

// An import keeps the log's average as it adds rows: after each entry it must
// be the figure the load works out for the log so far, to the bit, or a row's
// questions would differ from the dialog's.
void FuelFiguresTest::keeps_the_average_as_entries_are_added() {
    QFETCH(QList<GasEntry>, log);
    LogAverage running;
    // Before any entry is added there is no average.
    QVERIFY(!running.value());
    for (qsizetype n = 1; n <= log.size(); ++n) {
        // After each added entry, the running figure must equal a fresh computation over the first
        // n entries.
        running.add(log[n - 1]);
        const std::optional<double> whole =
            log_average_mpg(std::span<const GasEntry>(log.data(), n));
        QCOMPARE(running.value().has_value(), whole.has_value());
        if (whole) {
            // The bit patterns are compared, so even a difference in the last bit fails.
            QCOMPARE(std::bit_cast<quint64>(*running.value()), std::bit_cast<quint64>(*whole));
        }
        // Built from the whole span at once, the average must agree at least on whether a value
        // exists.
        const LogAverage at_once(std::span<const GasEntry>(log.data(), n));
        QCOMPARE(at_once.value().has_value(), whole.has_value());
    }
    // The figure itself: the distance from the first entry over all the fuel.
    if (const std::optional<double> whole = log_average_mpg(log); whole) {
        double fuel = 0.0;
        for (const GasEntry& entry : log) {
            // Each entry's fuel goes through single_as_decimal, and negatives count as zero, as in
            // the row with −4 gallons.
            fuel += std::max(0.0, double(single_as_decimal(entry.gallons)));
        }
        // The distance runs from the first entry's mileage to the last entry's mileage, whatever
        // lies between them.
        QCOMPARE(*whole, (double(log.last().mileage) - double(log.first().mileage)) / fuel);
    }
}

#include "fuel_figures_test.moc"
