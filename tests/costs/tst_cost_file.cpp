/*
 * Tests the per-vehicle costs file: its exact bytes, the round trip through cost_file_bytes and
 * decode_cost_file, how entry costs follow their log entries by position and fingerprint after
 * deletions and rewrites, which costs are kept aside when an entry no longer matches, which files
 * are refused, and removal and backup of the file. Each test builds a data folder with
 * TempWorkDir, writes both logs as record files and usually a costs file made from some_costs(),
 * then reads back through read_costs, which decodes the costs against the logs as they are on disk
 * at that moment. Changes go through a StoreChange: the log replacement and an add_* call that
 * updates the costs file are staged together, and commit either applies every staged file or
 * leaves all of them as they were.
 */
#include <QDir>
#include <QtTest>

#include "backup/backup_copy.h"
#include "costs/cost_file.h"
#include "record_file_bytes.h"
#include "store/ole_date.h"
#include "store/record_file.h"
#include "temp_workdir.h"

using namespace mantivo;
using namespace mantivo::test;

namespace {

// The second field is what the file writes on its vehicle= line, as writes_the_documented_format
// expects. A default CarInfo differs from this one, which the "another vehicle" case relies on.
const CarInfo kCar{QStringLiteral("2019"),
                   QStringLiteral("Blue Sedan"),
                   QStringLiteral("28000"),
                   QStringLiteral("YES"),
                   QStringLiteral("YES"),
                   QStringLiteral("Blueedan"),
                   0.0};
// The sixth field of kCar is the stem of all three file names.
const QString kGasFile = QStringLiteral("Blueedan.gas");
const QString kLogFile = QStringLiteral("Blueedan.log");
const QString kCostFile = QStringLiteral("Blueedan.costs");

// Every fill-up falls in March 2024, and day picks the date. An mpg of 0 is the default, which the
// creation record uses.
GasEntry gas(int day, qint32 mileage, float gallons, float mpg = 0.0f) {
    return GasEntry{date_to_ole(QDate(2024, 3, day)), mileage, gallons, mpg};
}

// Every maintenance entry falls in April 2024. The text goes through fixed_text, so it is stored
// as the log stores it.
MaintEntry maint(int day, qint32 mileage, const QString& text) {
    return MaintEntry{date_to_ole(QDate(2024, 4, day)), mileage, fixed_text(text)};
}

// A creation record and four fill-ups; two maintenance entries.
QList<GasEntry> fuel_log() {
    // Position 1 is the creation record with no gallons. Fill-ups 2 to 5 follow a week apart and
    // 300 miles apart, and fuel_cost and maint_cost count positions in this order.
    return {gas(1, 27000, 0.0f), gas(2, 27300, 10.0f, 30.0f), gas(9, 27600, 12.5f, 24.0f),
            gas(16, 27900, 9.0f, 33.3f), gas(23, 28200, 11.0f, 27.3f)};
}

QList<MaintEntry> maint_log() {
    return {maint(3, 27100, QStringLiteral("Oil and filter")),
            maint(20, 28000, QStringLiteral("Wiper blades"))};
}

// Positions count from 1. The fingerprint is taken from the entry at that position in the log
// passed in. Passing a rewritten log therefore gives the fingerprint the reader should find at
// that place now, and the default is the original log.
EntryCost fuel_cost(int position, qint64 cents, const QList<GasEntry>& log = fuel_log()) {
    return EntryCost{CostLog::Fuel, position, entry_fingerprint(log[position - 1]), cents};
}

EntryCost maint_cost(int position, qint64 cents, const QList<MaintEntry>& log = maint_log()) {
    return EntryCost{CostLog::Maint, position, entry_fingerprint(log[position - 1]), cents};
}

// Costs on fill-ups 2, 3 and 5 and on the first maintenance entry.
VehicleCosts some_costs() {
    // Fill-up 4 and maintenance entry 2 carry no cost. The deletion cases use fill-up 4 to delete
    // an entry with nothing attached.
    VehicleCosts costs;
    costs.matched = {fuel_cost(2, 4150), fuel_cost(3, 5200), fuel_cost(5, 4399),
                     maint_cost(1, 12999)};
    return costs;
}

// Both logs are read with the same entry cap. If either cannot be read, the result is this
// helper's own failure. Otherwise the costs file is decoded against the logs as stored now, so a
// test that rewrites a log changes what the costs match.
Result<VehicleCosts> read_costs(const TempWorkDir& work) {
    Result<QList<GasEntry>> fuel =
        record_file::read_all<GasEntry>(work.data_path(kGasFile), kMaxLogEntries);
    Result<QList<MaintEntry>> log =
        record_file::read_all<MaintEntry>(work.data_path(kLogFile), kMaxLogEntries);
    if (!fuel || !log) {
        return fail(QStringLiteral("the logs cannot be read"));
    }
    return read_vehicle_costs(work.data_dir(), kCar, *fuel, *log);
}

// Writes only the logs and leaves any costs file in place. The kept-aside cases use this to change
// entries under an existing costs file.
void write_logs(const TempWorkDir& work, const QList<GasEntry>& fuel,
                const QList<MaintEntry>& log) {
    work.write_data(kGasFile, record_file_bytes(fuel));
    work.write_data(kLogFile, record_file_bytes(log));
}

// A vehicle with both logs and some_costs() saved.
void write_garage(const TempWorkDir& work) {
    write_logs(work, fuel_log(), maint_log());
    work.write_data(kCostFile, cost_file_bytes(some_costs(), kCar));
}

}  // namespace

class CostFileTest : public QObject {
    Q_OBJECT

private slots:
    void writes_the_documented_format();
    void round_trip_data();
    void round_trip();
    void cost_follows_its_entry_data();
    void cost_follows_its_entry();
    void costs_move_with_a_sorted_rewrite();
    void changed_entry_cost_kept_aside_data();
    void changed_entry_cost_kept_aside();
    void refuses_files_it_cannot_trust_data();
    void refuses_files_it_cannot_trust();
    void entry_and_cost_whole_or_absent_data();
    void entry_and_cost_whole_or_absent();
    void file_goes_when_no_cost_is_left();
    void backup_carries_the_file();
};

// The fingerprints here are written as literals, not taken from a log, because only the encoding
// is checked. Lines end in CR LF after the header and version. Entry lines hold position, 16
// lowercase hex digits and cents. The fixed line holds category, minor units, paid date, repeat in
// months, an empty field for no end date, and the note.
void CostFileTest::writes_the_documented_format() {
    VehicleCosts costs;
    costs.matched = {EntryCost{CostLog::Fuel, 2, 0x9c1e0f4a7b3d2e18ULL, 4150},
                     EntryCost{CostLog::Maint, 1, 0x0d4c7e2a9f11b356ULL, 12999}};
    costs.fixed = {FixedCost{CostCategory::Insurance, Money{45000}, QDate(2024, 1, 1), 6,
                             std::nullopt, QStringLiteral("Half-yearly premium")}};
    QCOMPARE(cost_file_bytes(costs, kCar),
             QByteArray("mantivo-costs 1\r\n"
                        "vehicle=Blue Sedan\r\n"
                        "fuel=2;9c1e0f4a7b3d2e18;4150\r\n"
                        "maint=1;0d4c7e2a9f11b356;12999\r\n"
                        "fixed=insurance;45000;2024-01-01;6;;Half-yearly premium\r\n"));
}

// Between them, the rows cover an empty set, costs on both logs, a negative amount, 29 February, a
// repeat of 0, a note full of separators and non-ASCII, and both qint64 limits.
void CostFileTest::round_trip_data() {
    QTest::addColumn<VehicleCosts>("costs");
    QTest::newRow("no costs") << VehicleCosts{};
    QTest::newRow("entry costs of both logs") << some_costs();
    VehicleCosts fixed;
    fixed.fixed = {
        FixedCost{CostCategory::Tax, Money{12000}, QDate(2024, 5, 1), 12, QDate(2030, 4, 30), {}},
        // A note with the separators, escapes, line breaks and letters beyond ASCII.
        FixedCost{CostCategory::ParkingTolls, Money{-2500}, QDate(2024, 2, 29), 0, std::nullopt,
                  QStringLiteral("Refund; garage 100% %3B\r\nfrom Zoë – «ok» =")}};
    QTest::newRow("fixed costs with awkward texts") << fixed;
    VehicleCosts extreme = some_costs();
    extreme.matched[0].cents = std::numeric_limits<qint64>::max();
    extreme.matched[1].cents = std::numeric_limits<qint64>::min();
    QTest::newRow("largest amounts") << extreme;
}

void CostFileTest::round_trip() {
    QFETCH(VehicleCosts, costs);
    CarInfo car = kCar;
    // The description carries a semicolon, a percent sign and quotes, so the vehicle line is
    // encoded and then compared against this same car when read back.
    car.description = QStringLiteral("Van; 100% \"red\"");
    const Result<VehicleCosts> read =
        decode_cost_file(cost_file_bytes(costs, car), car, fuel_log(), maint_log());
    QVERIFY2(read, qPrintable(read.error()));
    QCOMPARE(*read, costs);
}

// costs_after is indexed by position in the fuel log after the deletion. For example, deleting
// fill-up 2 (4150) leaves entries 1, 3, 4, 5, so 5200 moves to position 2 and 4399 to position 4.
void CostFileTest::cost_follows_its_entry_data() {
    QTest::addColumn<int>("deleted");
    QTest::addColumn<bool>("by_this_program");
    QTest::addColumn<QList<qint64>>("costs_after");  // by today's fill-up, 0 for none
    QTest::addColumn<int>("kept_aside");
    QTest::newRow("fill-up 2 deleted here") << 2 << true << QList<qint64>{0, 5200, 0, 4399} << 0;
    QTest::newRow("fill-up 4 deleted here") << 4 << true << QList<qint64>{0, 4150, 5200, 4399} << 0;
    QTest::newRow("fill-up 3 deleted here, its cost goes")
        << 3 << true << QList<qint64>{0, 4150, 0, 4399} << 0;
    // The older program rewrites the log without knowing the costs file: the
    // costs after the deleted entry still find theirs, the deleted one's cost
    // is kept aside.
    QTest::newRow("fill-up 2 deleted by the older program")
        << 2 << false << QList<qint64>{0, 5200, 0, 4399} << 1;
    // Fill-up 4 had no cost, so deleting it leaves nothing aside even when the file was not
    // updated.
    QTest::newRow("fill-up 4 deleted by the older program")
        << 4 << false << QList<qint64>{0, 4150, 5200, 4399} << 0;
}

void CostFileTest::cost_follows_its_entry() {
    QFETCH(int, deleted);
    QFETCH(bool, by_this_program);
    QFETCH(QList<qint64>, costs_after);
    QFETCH(int, kept_aside);
    TempWorkDir work;
    write_garage(work);
    QList<GasEntry> fuel = fuel_log();
    fuel.removeAt(deleted - 1);
    // The costs are read before the change, because add_entry_deletion works from the costs as
    // they matched the old log. The log replacement and the costs update share one commit.
    if (by_this_program) {
        Result<VehicleCosts> costs = read_costs(work);
        QVERIFY2(costs, qPrintable(costs.error()));
        StoreChange change(work.data_dir());
        change.replace(kGasFile, record_file_bytes(fuel));
        add_entry_deletion(change, kCar, *costs, CostLog::Fuel, deleted);
        QVERIFY(change.commit());
    } else {
        work.write_data(kGasFile, record_file_bytes(fuel));
    }

    const Result<VehicleCosts> read = read_costs(work);
    QVERIFY2(read, qPrintable(read.error()));
    QList<qint64> found(fuel.size(), 0);
    for (const EntryCost& cost : read->matched) {
        if (cost.log == CostLog::Fuel) {
            // Comparing with today's entry at the stored position shows that the file, or the
            // matching, has moved each cost to the entry's current place.
            QCOMPARE(cost.fingerprint, entry_fingerprint(fuel[cost.position - 1]));
            found[cost.position - 1] = cost.cents;
        }
    }
    QCOMPARE(found, costs_after);
    QCOMPARE(read->kept_aside.size(), kept_aside);
    // The other log is untouched.
    QVERIFY(read->matched.contains(maint_cost(1, 12999)));
}

void CostFileTest::costs_move_with_a_sorted_rewrite() {
    TempWorkDir work;
    write_garage(work);
    Result<VehicleCosts> costs = read_costs(work);
    QVERIFY2(costs, qPrintable(costs.error()));
    // Fill-up 3 is deleted and the log written in another order: 1, 5, 2, 4.
    const QList<GasEntry> before = fuel_log();
    const QList<GasEntry> fuel{before[0], before[4], before[1], before[3]};
    StoreChange change(work.data_dir());
    change.replace(kGasFile, record_file_bytes(fuel));
    // The list maps each old position to its new one, with 0 for the deleted entry. Old 2 becomes
    // 3 and old 5 becomes 2. Old 3's cost (5200) leaves with its entry, so it is neither matched
    // nor kept aside.
    add_log_rewrite(change, kCar, *costs, CostLog::Fuel, {1, 3, 0, 4, 2});
    QVERIFY(change.commit());
    const Result<VehicleCosts> read = read_costs(work);
    QVERIFY2(read, qPrintable(read.error()));
    QVERIFY(read->kept_aside.isEmpty());
    const QList<EntryCost> expected{fuel_cost(3, 4150, fuel), fuel_cost(2, 4399, fuel),
                                    maint_cost(1, 12999)};
    QCOMPARE(read->matched.size(), expected.size());
    for (const EntryCost& cost : expected) {
        QVERIFY(read->matched.contains(cost));
    }
    // The file names today's positions: the costs need no search to be found.
    QVERIFY(work.read_data(kCostFile).contains(
        "fuel=3;" + fingerprint_text(fuel_cost(3, 0, fuel).fingerprint)));
}

void CostFileTest::changed_entry_cost_kept_aside_data() {
    QTest::addColumn<QList<GasEntry>>("fuel");
    QTest::addColumn<QList<MaintEntry>>("log");
    QTest::addColumn<QList<EntryCost>>("aside");

    const QList<GasEntry> fuel = fuel_log();
    const QList<MaintEntry> log = maint_log();
    QList<GasEntry> gallons = fuel;
    // Changing the gallons of fill-up 3 changes its fingerprint, so its 5200 cost is kept aside.
    gallons[2].gallons = 12.6f;
    QTest::newRow("gallons changed") << gallons << log << QList<EntryCost>{fuel_cost(3, 5200)};
    QList<GasEntry> date = fuel;
    // OLE dates count days, so adding 1.0 moves fill-up 5 one day later.
    date[4].date += 1.0;
    QTest::newRow("last fill-up's date changed")
        << date << log << QList<EntryCost>{fuel_cost(5, 4399)};
    QList<MaintEntry> text = log;
    text[0].text = fixed_text(QStringLiteral("Oil, filter and air filter"));
    QTest::newRow("maintenance text changed")
        << fuel << text << QList<EntryCost>{maint_cost(1, 12999)};
    // Cutting the log to its first three entries drops fill-ups 4 and 5. Only fill-up 5 carried a
    // cost.
    QTest::newRow("log cut short") << fuel.mid(0, 3) << log << QList<EntryCost>{fuel_cost(5, 4399)};
    // Two fill-ups stored alike, and the one at the cost's place is gone:
    // which one was meant cannot be told.
    QList<GasEntry> twins = fuel;
    // The log becomes 1, 3, 5, 5. Fill-up 2's entry is gone, so its cost is kept aside. Fill-up
    // 5's position lies past the end and its fingerprint matches two entries, so that cost is kept
    // aside too.
    twins[3] = twins[4];
    twins.removeAt(1);
    QTest::newRow("twin entries") << twins << log
                                  << QList<EntryCost>{fuel_cost(2, 4150), fuel_cost(5, 4399)};
    // The mpg is worked out again from the entry before: not a change of the entry.
    QList<GasEntry> mpg = fuel;
    // Changing only the mpg must keep nothing aside.
    mpg[2].mpg = 99.0f;
    QTest::newRow("mpg worked out again") << mpg << log << QList<EntryCost>{};
}

void CostFileTest::changed_entry_cost_kept_aside() {
    QFETCH(QList<GasEntry>, fuel);
    QFETCH(QList<MaintEntry>, log);
    QFETCH(QList<EntryCost>, aside);
    TempWorkDir work;
    write_garage(work);
    write_logs(work, fuel, log);
    const Result<VehicleCosts> read = read_costs(work);
    QVERIFY2(read, qPrintable(read.error()));
    QCOMPARE(read->kept_aside, aside);
    // Every cost in the file ends up either matched or kept aside, so none is lost.
    QCOMPARE(read->matched.size() + aside.size(), some_costs().matched.size());

    // Saved again (another cost set), the kept costs stay in the file and
    // are kept aside again; none lands on another entry.
    VehicleCosts costs = *read;
    StoreChange change(work.data_dir());
    add_entry_cost_change(change, kCar, costs, 1, log[1], 777);
    QVERIFY(change.commit());
    const Result<VehicleCosts> again = read_costs(work);
    QVERIFY2(again, qPrintable(again.error()));
    QCOMPARE(again->kept_aside, aside);
    QVERIFY(again->matched.contains(maint_cost(2, 777, log)));
}

void CostFileTest::refuses_files_it_cannot_trust_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("reason");
    // good serves as the base for the truncated and newer-version rows.
    const QByteArray good = cost_file_bytes(some_costs(), kCar);
    const QString damaged = QStringLiteral("is damaged");
    QTest::newRow("not a costs file") << QByteArray("\x01\x02garbage\r\n") << damaged;
    QTest::newRow("empty") << QByteArray() << damaged;
    // Dropping the last three bytes leaves the final line incomplete and without its line ending.
    QTest::newRow("cut short") << good.chopped(3) << damaged;
    QTest::newRow("no vehicle line")
        << QByteArray("mantivo-costs 1\r\nfuel=2;9c1e0f4a7b3d2e18;4150\r\n") << damaged;
    QTest::newRow("amount with a point")
        << QByteArray("mantivo-costs 1\r\nvehicle=Blue Sedan\r\nfuel=2;9c1e0f4a7b3d2e18;41.50\r\n")
        << damaged;
    QTest::newRow("short fingerprint")
        << QByteArray("mantivo-costs 1\r\nvehicle=Blue Sedan\r\nfuel=2;9c1e0f;4150\r\n") << damaged;
    QTest::newRow("fingerprint in capitals")
        << QByteArray("mantivo-costs 1\r\nvehicle=Blue Sedan\r\nfuel=2;9C1E0F4A7B3D2E18;4150\r\n")
        << damaged;
    QTest::newRow("line feed alone")
        << QByteArray("mantivo-costs 1\nvehicle=Blue Sedan\r\nfuel=2;9c1e0f4a7b3d2e18;4150\r\n")
        << damaged;
    QTest::newRow("date with a sign")
        << QByteArray("mantivo-costs 1\r\nvehicle=Blue Sedan\r\nfixed=tax;100;+024-02-01;0;;\r\n")
        << damaged;
    QTest::newRow("position 0")
        << QByteArray("mantivo-costs 1\r\nvehicle=Blue Sedan\r\nmaint=0;9c1e0f4a7b3d2e18;1\r\n")
        << damaged;
    QTest::newRow("unknown line") << QByteArray(
                                         "mantivo-costs 1\r\nvehicle=Blue Sedan\r\ntyres=4\r\n")
                                  << damaged;
    QTest::newRow("bad date")
        << QByteArray("mantivo-costs 1\r\nvehicle=Blue Sedan\r\nfixed=tax;100;2024-02-30;0;;\r\n")
        << damaged;
    QTest::newRow("unknown category")
        << QByteArray("mantivo-costs 1\r\nvehicle=Blue Sedan\r\nfixed=yacht;100;2024-02-01;0;;\r\n")
        << damaged;
    // Encoded for a default CarInfo, the file is well-formed but names a different vehicle than
    // kCar.
    QTest::newRow("another vehicle") << cost_file_bytes(some_costs(), CarInfo{})
                                     << QStringLiteral("written for another vehicle");
    QTest::newRow("newer version")
        << QByteArray(good).replace("costs 1", "costs 2") << QStringLiteral("newer version");
}

// A refused read must name both the reason and the file's path. It must also leave the bytes on
// disk exactly as they were, with nothing rewritten or removed.
void CostFileTest::refuses_files_it_cannot_trust() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, reason);
    TempWorkDir work;
    write_garage(work);
    work.write_data(kCostFile, bytes);
    const Result<VehicleCosts> read = read_costs(work);
    QVERIFY(!read);
    QVERIFY2(read.error().contains(reason), qPrintable(read.error()));
    QVERIFY2(read.error().contains(work.data_path(kCostFile)), qPrintable(read.error()));
    QCOMPARE(work.read_data(kCostFile), bytes);
}

void CostFileTest::entry_and_cost_whole_or_absent_data() {
    // Creating a folder at a staged file's path makes that step's write fail. An empty name blocks
    // nothing.
    QTest::addColumn<QString>("folder");  // a folder where a step's file should be
    QTest::newRow("saved") << QString();
    QTest::newRow("the cost fails") << kCostFile;
    QTest::newRow("a later step fails") << QStringLiteral("Later.txt");
}

void CostFileTest::entry_and_cost_whole_or_absent() {
    QFETCH(QString, folder);
    TempWorkDir work;
    write_logs(work, fuel_log(), maint_log());
    // When the costs file itself is blocked, no costs file exists beforehand, which is why costs
    // starts empty in that case.
    if (folder != kCostFile) {
        work.write_data(kCostFile, cost_file_bytes(some_costs(), kCar));
    }
    if (!folder.isEmpty()) {
        QVERIFY(QDir(work.data_dir().data_dir()).mkdir(folder));
    }
    const QByteArray gas_before = work.read_data(kGasFile);
    const QByteArray costs_before = work.read_data(kCostFile);

    // A new fill-up and its cost.
    VehicleCosts costs = folder == kCostFile ? VehicleCosts{} : some_costs();
    QList<GasEntry> fuel = fuel_log();
    fuel.append(gas(30, 28500, 10.5f, 28.6f));
    StoreChange change(work.data_dir());
    change.replace(kGasFile, record_file_bytes(fuel));
    add_entry_cost_change(change, kCar, costs, int(fuel.size()), fuel.last(), 4620);
    // Later.txt is staged after the costs, so its row fails once the log and costs have already
    // been staged.
    change.replace(QStringLiteral("Later.txt"), "later");
    const Result<void> committed = change.commit();

    if (folder.isEmpty()) {
        QVERIFY2(committed, qPrintable(committed.error()));
        const Result<VehicleCosts> read = read_costs(work);
        QVERIFY2(read, qPrintable(read.error()));
        QVERIFY(read->matched.contains(fuel_cost(int(fuel.size()), 4620, fuel)));
        QCOMPARE(work.read_data(kGasFile), record_file_bytes(fuel));
    } else {
        // On failure, failed_file names the blocked path. The log and the costs file keep their
        // earlier bytes, so neither the entry nor its cost is half saved.
        QVERIFY(!committed);
        QCOMPARE(change.failed_file(), folder);
        QCOMPARE(work.read_data(kGasFile), gas_before);
        QCOMPARE(work.read_data(kCostFile), costs_before);
        QCOMPARE(QFileInfo(work.data_path(folder)).isDir(), true);
    }
}

void CostFileTest::file_goes_when_no_cost_is_left() {
    TempWorkDir work;
    write_logs(work, fuel_log(), maint_log());
    VehicleCosts costs;
    costs.matched = {fuel_cost(2, 4150)};
    work.write_data(kCostFile, cost_file_bytes(costs, kCar));
    {
        StoreChange change(work.data_dir());
        // Removing the only cost deletes the file rather than leaving one with no cost lines.
        add_entry_cost_removal(change, kCar, costs, CostLog::Fuel, 2);
        QVERIFY(change.commit());
    }
    QVERIFY(!work.data_exists(kCostFile));
    // And with its vehicle.
    work.write_data(kCostFile, cost_file_bytes(some_costs(), kCar));
    StoreChange change(work.data_dir());
    change.remove(kGasFile);
    change.remove(kLogFile);
    // The costs file goes in the same commit that removes both logs of the vehicle.
    add_costs_removal(change, kCar);
    QVERIFY(change.commit());
    QVERIFY(!work.data_exists(kCostFile));
}

void CostFileTest::backup_carries_the_file() {
    TempWorkDir work;
    write_garage(work);
    QStringList names;
    QString error;
    // ordinary_files must list the costs file among the data folder's files. back_up_files must
    // then copy it byte for byte.
    QVERIFY2(ordinary_files(work.data_dir().data_dir(), names, error), qPrintable(error));
    QVERIFY(names.contains(kCostFile));
    const QString backup = work.path() + QStringLiteral("/backup");
    QVERIFY(QDir().mkpath(backup));
    QVERIFY2(back_up_files(work.data_dir().data_dir(), backup, error), qPrintable(error));
    QCOMPARE(read_file(backup + QLatin1Char('/') + kCostFile), work.read_data(kCostFile));
}

QTEST_GUILESS_MAIN(CostFileTest)
#include "tst_cost_file.moc"
