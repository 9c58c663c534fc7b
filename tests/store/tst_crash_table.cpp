// The crash table: every change that spans files, run as a child process
// that strace kills (SIGKILL) at its Nth call of one of the calls that change
// files, for every such call and every N until the change completes. After
// each kill a start runs (the store driver's "open", the recovery), and the
// data folder must then hold, byte for byte, either everything from before
// the change or everything from after it, and read as the windows read it.
// An import is run again after the recovery and must add each row once; a
// backup is run again and must leave a whole backup and nothing beside it.
#include <QRegularExpression>
#include <QStandardPaths>
#include <QtTest>
#include <memory>

#include "backup/backup_info.h"
#include "costs/cost_file.h"
#include "costs/currency_file.h"
#include "garage_fixture.h"
#include "store/settings_file.h"
#include "store/shared_state.h"
#include "store/vehicle_files.h"

using namespace mantivo;
using namespace mantivo::test;

namespace {

// The calls at which a writer is killed: every call that writes, cuts,
// syncs, renames, creates or removes.
const QStringList kKillCalls = {
    QStringLiteral("write"),     QStringLiteral("pwrite64"), QStringLiteral("writev"),
    QStringLiteral("ftruncate"), QStringLiteral("fsync"),    QStringLiteral("fdatasync"),
    QStringLiteral("rename"),    QStringLiteral("renameat"), QStringLiteral("renameat2"),
    QStringLiteral("unlink"),    QStringLiteral("unlinkat"), QStringLiteral("mkdir"),
    QStringLiteral("rmdir")};

const QString kImportChange = QStringLiteral("import-fuel");
const QByteArray kImportCsv("date,odometer,gallons\n2024-06-05,28100,3.5\n2024-06-10,28400,10\n");
// An import whose rows go before the log's last entry: the log is rewritten
// in odometer order, the first row its new opening entry (no fuel), one row
// between two fill-ups, the costs following their entries.
const QString kHistoryImportChange = QStringLiteral("import-fuel-history");
const QByteArray kHistoryCsv("date,odometer,gallons\n2024-02-10,26600,9.5\n2024-04-20,27480,6\n");

// The whole import of a tracker's file (Fuelio's): two fill-ups, one with a
// note, a service with its cost and a note, an insurance paid yearly: the
// fuel log, the maintenance log, the costs file and the notes file in one
// change.
const QString kWholeImportChange = QStringLiteral("import-all");
const QByteArray kWholeCsv(
    "\"## Vehicle\"\n\"Name\",\"DistUnit\",\"FuelUnit\"\n\"Blue Sedan\",\"1\",\"1\"\n"
    "\"## Log\"\n\"Data\",\"Odo (mi)\",\"Fuel (gal)\",\"Full\",\"Price (optional)\",\"Notes "
    "(optional)\"\n"
    "\"2024-06-05\",\"28100\",\"3.5\",\"1\",\"12.25\",\"first\"\n"
    "\"2024-06-10\",\"28400\",\"10\",\"1\",\"35.00\",\"\"\n"
    "\"## CostCategories\"\n\"CostTypeID\",\"Name\"\n\"1\",\"Service\"\n\"2\",\"Insurance\"\n"
    "\"## "
    "Costs\"\n\"CostTitle\",\"Date\",\"Odo\",\"CostTypeID\",\"Notes\",\"Cost\",\"RepeatMonths\","
    "\"isIncome\"\n"
    "\"Wiper blades\",\"2024-06-06\",\"28150\",\"1\",\"both\",\"24.50\",\"0\",\"0\"\n"
    "\"Insurance\",\"2024-01-10\",\"0\",\"2\",\"\",\"540.00\",\"12\",\"0\"\n");

bool is_import(const QString& change) {
    return change == kImportChange || change == kHistoryImportChange ||
           change == kWholeImportChange;
}

// The fill-ups an import adds, each of which must stand in the log once.
struct AddedFillUp {
    QDate date;
    qint32 mileage;
    float gallons;
};
QList<AddedFillUp> added_by(const QString& change) {
    if (change == kHistoryImportChange) {
        return {{QDate(2024, 2, 10), 26600, 0.0f}, {QDate(2024, 4, 20), 27480, 6.0f}};
    }
    return {{QDate(2024, 6, 5), 28100, 3.5f}, {QDate(2024, 6, 10), 28400, 10.0f}};
}

// Both folders a change may touch.
struct GarageState {
    Snapshot data;
    Snapshot backup;
    bool operator==(const GarageState&) const = default;
};

QString data_folder(const QString& work) {
    return work + QStringLiteral("/MNVDATA");
}
QString backup_folder(const QString& work) {
    return work + QStringLiteral("/backup");
}
QString csv_path(const QString& work) {
    return work + QStringLiteral("/fill-ups.csv");
}

GarageState state_of(const QString& work) {
    return {snapshot(data_folder(work)), snapshot(backup_folder(work))};
}

const CarInfo kBlueSedan =
    garage_car("1999", "Blue Sedan", "Blueedan", "27999", true, QDate(2024, 6, 1));

// Blue Sedan's costs where a row asks for them: three fill-ups and two
// maintenance entries with a cost.
void write_garage_costs(const QString& work) {
    const QList<GasEntry> fuel = garage_fuel_log();
    const MaintEntry oil = maint(QDate(2024, 3, 15), 25000, QStringLiteral("Oil change"));
    const MaintEntry wipers = maint(QDate(2024, 5, 20), 27700, QStringLiteral("New wipers"));
    VehicleCosts costs;
    costs.matched = {{CostLog::Fuel, 2, entry_fingerprint(fuel[1]), 3000},
                     {CostLog::Fuel, 3, entry_fingerprint(fuel[2]), 3500},
                     {CostLog::Fuel, 4, entry_fingerprint(fuel[3]), 3675},
                     {CostLog::Maint, 2, entry_fingerprint(oil), 4500},
                     {CostLog::Maint, 3, entry_fingerprint(wipers), 1999}};
    write_bytes(in_folder(data_folder(work), cost_file_name(kBlueSedan.file_name)),
                cost_file_bytes(costs, kBlueSedan));
}

// The garage laid anew in the same folder before every run, so that the
// paths bkinfo.dat holds are the same in every run.
void reset_garage(const QString& work, bool with_costs, const QString& change) {
    QDir(work).removeRecursively();
    write_garage(work);
    write_bytes(csv_path(work), change == kHistoryImportChange ? kHistoryCsv
                                : change == kWholeImportChange ? kWholeCsv
                                                               : kImportCsv);
    if (with_costs) {
        write_garage_costs(work);
    }
}

// Blue Sedan's costs as read against its logs, one line each, sorted: "fuel
// 2 3000" (log, position, amount), "aside ...", "fixed N", and the folder's
// "currency" when it has a currency file.
QStringList costs_now(const QString& work) {
    const DataDir dir(work);
    QStringList lines;
    const Result<CostsNow> now = read_costs_now(dir, kBlueSedan);
    if (!now) {
        return {QStringLiteral("unreadable: ") + now.error()};
    }
    for (const auto& [list, word] :
         {std::pair{&now->costs.matched, ""}, std::pair{&now->costs.kept_aside, "aside "}}) {
        for (const EntryCost& cost : *list) {
            lines << QStringLiteral("%1%2 %3 %4")
                         .arg(QLatin1String(word), cost.log == CostLog::Fuel
                                                       ? QStringLiteral("fuel")
                                                       : QStringLiteral("maint"))
                         .arg(cost.position)
                         .arg(cost.cents);
        }
    }
    if (!now->costs.fixed.isEmpty()) {
        lines << QStringLiteral("fixed %1").arg(now->costs.fixed.size());
    }
    if (dir.data_file_exists(kCurrencyFileName)) {
        lines << QStringLiteral("currency ") + read_folder_currency(dir).value();
    }
    lines.sort();
    return lines;
}

// The change as its program runs it.
QStringList change_command(const QString& change, const QString& work,
                           const QStringList& args = {}) {
    if (is_import(change)) {
        QStringList arguments = import_arguments(work, csv_path(work));
        if (change == kWholeImportChange) {
            arguments[0] = QStringLiteral("import");
        }
        return QStringList{QStringLiteral(MANTIVO_EXE)} + arguments;
    }
    return QStringList{QStringLiteral(MANTIVO_STORE_DRIVER), change, work} + args;
}

// No other writer runs beside these children: a lock still held after a
// second is one nobody will let go.
constexpr int kLockWaitMs = 1000;
constexpr int kChildTimeoutMs = 60000;

ProcessResult run_command(const QStringList& command) {
    return run_child(command.first(), command.mid(1), kChildTimeoutMs, kLockWaitMs);
}

// The change killed at the nth call of `call`; strace ends the same way as
// its child, so a kill is a crash of strace itself.
ProcessResult run_killed_at(const QStringList& command, const QString& call, int n) {
    return run_child(QStringLiteral("strace"),
                     QStringList{QStringLiteral("-f"), QStringLiteral("-qq"), QStringLiteral("-o"),
                                 QStringLiteral("/dev/null"), QStringLiteral("-e"),
                                 QStringLiteral("trace=") + call, QStringLiteral("-e"),
                                 QStringLiteral("inject=%1:signal=KILL:when=%2").arg(call).arg(n),
                                 QStringLiteral("--")} +
                         command,
                     kChildTimeoutMs, kLockWaitMs);
}

// How often the change makes each of the kill calls, from a traced run.
QMap<QString, int> count_calls(const QStringList& command, const QString& log_path,
                               QString& error) {
    const ProcessResult traced = run_child(
        QStringLiteral("strace"),
        QStringList{QStringLiteral("-f"), QStringLiteral("-qq"), QStringLiteral("-o"), log_path,
                    QStringLiteral("-e"), QStringLiteral("trace=") + kKillCalls.join(',')} +
            command);
    QMap<QString, int> counts;
    if (!traced.finished || traced.status != 0) {
        error = QStringLiteral("the traced run ended with %1: %2")
                    .arg(traced.status)
                    .arg(QString::fromUtf8(traced.err));
        return counts;
    }
    // "1234 write(2, ..." or "1234 <... write resumed>": each call once.
    static const QRegularExpression call_line(QStringLiteral("^(?:\\d+\\s+)?(\\w+)\\("));
    for (const QString& line : QString::fromUtf8(read_file(log_path)).split('\n')) {
        const QRegularExpressionMatch m = call_line.match(line);
        if (m.hasMatch()) {
            ++counts[m.captured(1)];
        }
    }
    return counts;
}

// Whether the garage reads as the windows read it: the vehicle list, each
// vehicle's item file (when its setup has written one) and the logs its
// flags name, complete; the settings and the backup profile. Empty when it
// does, else what fails.
QString read_failure(const QString& work) {
    const DataDir dir(work);
    auto state = std::make_unique<SharedState>();
    int count = 0;
    if (const Result<void> read = read_car_list(*state, dir, count); !read) {
        return read.error();
    }
    const auto read_log = [&](const QString& name, auto record, qint64 size) -> QString {
        const QString path = *dir.data_file(name);
        const auto records = record_file::read_all<decltype(record)>(path, kMaxLogEntries);
        if (!records) {
            return records.error();
        }
        if (record_file::complete_count(path, size) != record_file::count(path)) {
            return name + QStringLiteral(" ends in a record cut short");
        }
        return records->isEmpty() ? name + QStringLiteral(" is missing or empty") : QString();
    };
    for (int i = 1; i <= count; ++i) {
        const CarInfo& car = state->car_list[i];
        const QString item_path = *dir.data_file(car.file_name);
        if (QFileInfo::exists(item_path)) {
            if (const auto items = record_file::read_all<ServiceItem>(item_path, kItemCount);
                !items) {
                return items.error();
            }
        }
        QString failure;
        if (car.gas_log_flag == QLatin1String("YES")) {
            failure = read_log(car.file_name + QStringLiteral(".gas"), GasEntry{}, kGasEntrySize);
        }
        if (failure.isEmpty() && car.maint_log_flag == QLatin1String("YES")) {
            failure =
                read_log(car.file_name + QStringLiteral(".log"), MaintEntry{}, kMaintEntrySize);
        }
        if (!failure.isEmpty()) {
            return failure;
        }
    }
    if (const Result<std::optional<Thresholds>> settings = read_settings_file(dir);
        !settings || !settings->has_value()) {
        return QStringLiteral("settings.dat: ") + settings.error();
    }
    const BackupInfoResult profile = read_backup_info(dir);
    if (profile.status != BackupInfoRead::Read) {
        return QStringLiteral("bkinfo.dat: ") + profile.error;
    }
    return {};
}

// What a kill left, after the recovery: which whole state it is.
enum class Outcome { Old, New, Mixed };

Outcome outcome_of(const Snapshot& now, const Snapshot& before, const Snapshot& after) {
    return now == before ? Outcome::Old : now == after ? Outcome::New : Outcome::Mixed;
}

// What one kill left, once a start has run.
struct KillPoint {
    bool finished_by_start = false;
    bool left_old = false;
    QString broken;  // the first promise broken, empty when none
};

KillPoint after_kill(const QString& change, const QString& work, const QStringList& command,
                     const GarageState& before, const GarageState& after) {
    KillPoint point;
    const ProcessResult start =
        run_command({QStringLiteral(MANTIVO_STORE_DRIVER), QStringLiteral("open"), work});
    const GarageState now = state_of(work);
    const Outcome data = outcome_of(now.data, before.data, after.data);
    const Outcome backup = outcome_of(now.backup, before.backup, after.backup);
    if (data == Outcome::Mixed) {
        point.broken = QStringLiteral(
                           "the data folder is mixed (against before: %1; against "
                           "after: %2)")
                           .arg(snapshot_difference(before.data, now.data),
                                snapshot_difference(after.data, now.data));
        return point;
    }
    if (backup == Outcome::Mixed) {
        point.broken = QStringLiteral(
                           "the backup folder is mixed (against before: %1; against "
                           "after: %2)")
                           .arg(snapshot_difference(before.backup, now.backup),
                                snapshot_difference(after.backup, now.backup));
        return point;
    }
    // Both folders belong to one change, except the backup's: its copy and
    // the day it records are saved one after the other.
    if (change != QLatin1String("backup") && before.backup != after.backup && data != backup) {
        point.broken = QStringLiteral("the data and the backup folder are of different states");
        return point;
    }
    if (!start.finished || start.status != 0) {
        point.broken =
            QStringLiteral("the start failed: ") + QString::fromUtf8(start.err).trimmed();
        return point;
    }
    point.finished_by_start = start.out.startsWith("repaired");
    point.left_old = data == Outcome::Old && backup == Outcome::Old;
    const QString litter = store_litter(data_folder(work));
    if (!litter.isEmpty()) {
        point.broken = QStringLiteral("the start left ") + litter;
        return point;
    }
    const QString unreadable = read_failure(work);
    if (!unreadable.isEmpty()) {
        point.broken = unreadable;
        return point;
    }

    if (is_import(change)) {
        // Run again, as cron would: each row once, and the clean result.
        const ProcessResult again = run_command(command);
        const QList<GasEntry> log = fuel_log_now(work);
        QStringList times;
        for (const AddedFillUp& row : added_by(change)) {
            times.append(QString::number(times_in_log(log, row.date, row.mileage, row.gallons)));
        }
        if (!again.finished || again.status != 0) {
            point.broken = QStringLiteral("the import run again ended with %1: %2")
                               .arg(again.status)
                               .arg(QString::fromUtf8(again.err).trimmed());
        } else if (times != QStringList{QStringLiteral("1"), QStringLiteral("1")}) {
            point.broken = QStringLiteral(
                               "after the import ran again the log holds its rows "
                               "%1 times")
                               .arg(times.join(QStringLiteral(" and ")));
        } else if (state_of(work) != after) {
            point.broken = QStringLiteral("the import run again does not give the clean result");
        }
    }
    if (change == QLatin1String("backup")) {
        // The next backup is whole and leaves nothing beside its folder.
        const Snapshot data_now = snapshot(data_folder(work));
        const ProcessResult again = run_command(command);
        const Snapshot copied = snapshot(backup_folder(work));
        const QStringList beside = QDir(work).entryList(
            QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
        if (!again.finished || again.status != 0) {
            point.broken = QStringLiteral("the backup run again failed: ") +
                           QString::fromUtf8(again.err).trimmed();
        }
        for (auto it = data_now.begin(); point.broken.isEmpty() && it != data_now.end(); ++it) {
            if (copied.value(it.key()) != it.value()) {
                point.broken = QStringLiteral("the backup run again lacks ") + it.key();
            }
        }
        if (point.broken.isEmpty() && !store_files_in(backup_folder(work)).isEmpty()) {
            point.broken = QStringLiteral("the backup run again holds ") +
                           store_files_in(backup_folder(work)).join(QStringLiteral(", "));
        }
        if (point.broken.isEmpty() &&
            beside != QStringList({QStringLiteral("MNVDATA"), QStringLiteral("backup"),
                                   QStringLiteral("fill-ups.csv")})) {
            point.broken = QStringLiteral("the backup run again left beside it: ") +
                           beside.join(QStringLiteral(", "));
        }
    }
    return point;
}

}  // namespace

class CrashTableTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void crash_table_data();
    void crash_table();

private:
    QTemporaryDir root_;
};

void CrashTableTest::initTestCase() {
    if (QStandardPaths::findExecutable(QStringLiteral("strace")).isEmpty()) {
        QSKIP("strace is not installed (scripts/packages.sh installs it): no crash table.");
    }
    QVERIFY(root_.isValid());
}

void CrashTableTest::crash_table_data() {
    QTest::addColumn<QString>("change");
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<bool>("with_costs");  // Blue Sedan has costs beforehand
    // Blue Sedan's costs after the change (costs_now); unchecked when empty.
    QTest::addColumn<QStringList>("costs");
    for (const char* change :
         {"fill-up", "service-update", "delete-fuel-entry", "delete-maint-entry", "new-vehicle",
          "delete-vehicle", "settings", "restore", "backup", "import-fuel", "import-fuel-history",
          "import-all", "units-change"}) {
        QTest::newRow(change) << QString::fromLatin1(change) << QStringList() << false
                              << QStringList();
    }
    // The changes that write a cost: the entry and its cost are saved whole
    // or not at all, and the cost is on its entry.
    const QStringList before{"fuel 2 3000", "fuel 3 3500", "fuel 4 3675", "maint 2 4500",
                             "maint 3 1999"};
    const auto plus = [&before](const QString& line) {
        QStringList costs = before + QStringList{line};
        costs.sort();
        return costs;
    };
    QTest::newRow("fill-up with its cost")
        << "fill-up" << QStringList{"--cost", "4150"} << false << QStringList{"fuel 5 4150"};
    QTest::newRow("service-update with its cost")
        << "service-update" << QStringList{"--cost", "8999"} << true << plus("maint 4 8999");
    QTest::newRow("add-log-entry with its cost")
        << "add-log-entry" << QStringList{"--cost", "12000"} << true << plus("maint 4 12000");
    QTest::newRow("delete-fuel-entry with costs")
        << "delete-fuel-entry" << QStringList{"--entry", "2"} << true
        << QStringList{"fuel 2 3500", "fuel 3 3675", "maint 2 4500", "maint 3 1999"};
    QTest::newRow("delete-maint-entry with costs")
        << "delete-maint-entry" << QStringList{"--entry", "2"} << true
        << QStringList{"fuel 2 3000", "fuel 3 3500", "fuel 4 3675", "maint 2 1999"};
    QTest::newRow("fixed-cost") << "fixed-cost" << QStringList() << true << plus("fixed 1");
    QTest::newRow("currency") << "currency" << QStringList() << true << plus("currency EUR");
    QTest::newRow("units-change with costs") << "units-change" << QStringList() << true << before;
    // The log rewritten with rows before its last entry: each cost follows
    // its fill-up to its new place.
    // Fill-ups, a service and a fixed cost with their costs, and notes: one change.
    QTest::newRow("import-all with costs")
        << "import-all" << QStringList() << true
        << QStringList{"fixed 1",     "fuel 2 3000",  "fuel 3 3500",  "fuel 4 3675", "fuel 5 1225",
                       "fuel 6 3500", "maint 2 4500", "maint 3 1999", "maint 4 2450"};
    QTest::newRow("import-fuel-history with costs")
        << "import-fuel-history" << QStringList() << true
        << QStringList{"fuel 2 3000", "fuel 4 3500", "fuel 5 3675", "maint 2 4500", "maint 3 1999"};
}

void CrashTableTest::crash_table() {
    QFETCH(QString, change);
    QFETCH(QStringList, args);
    QFETCH(bool, with_costs);
    QFETCH(QStringList, costs);
    const QString work =
        root_.filePath(QString::fromLatin1(QTest::currentDataTag()).replace(' ', '-'));
    const QStringList command = change_command(change, work, args);
    const auto reset_garage = [with_costs, change](const QString& folder) {
        ::reset_garage(folder, with_costs, change);
    };

    // The states before and after the change, from a run left alone.
    reset_garage(work);
    const GarageState before = state_of(work);
    QCOMPARE(read_failure(work), QString());
    const ProcessResult clean = run_command(command);
    QVERIFY2(clean.finished && clean.status == 0, clean.err.constData());
    const GarageState after = state_of(work);
    QCOMPARE(read_failure(work), QString());
    // Each kill point leaves the whole state before or after: the costs of
    // the state after are the ones to check.
    if (!costs.isEmpty()) {
        QCOMPARE(costs_now(work), costs);
    }
    // The temporary copies a killed save left are neither backed up nor restored.
    if (change == QLatin1String("backup")) {
        QCOMPARE(store_files_in(backup_folder(work)), QStringList());
    }
    if (change == QLatin1String("restore")) {
        QCOMPARE(read_file(in_folder(data_folder(work), kTempFilePrefix + kCarInfoFile)),
                 QByteArray());
    }
    QVERIFY2(after.data != before.data || after.backup != before.backup,
             "the change changed nothing");

    reset_garage(work);
    QString error;
    const QMap<QString, int> counts =
        count_calls(command, root_.filePath(change + QStringLiteral(".trace")), error);
    QVERIFY2(error.isEmpty(), qPrintable(error));

    int kill_points = 0;
    int finished_by_start = 0;
    int left_old = 0;
    QStringList per_call;
    // Every kill point is tried, and every one that breaks a promise named.
    QStringList broken;
    for (const QString& call : kKillCalls) {
        const int calls = counts.value(call);
        if (calls == 0) {
            continue;  // never made: no kill point
        }
        int killed = 0;
        for (int n = 1;; ++n) {
            const QString where = QStringLiteral("%1 #%2").arg(call).arg(n);
            reset_garage(work);
            const ProcessResult run = run_killed_at(command, call, n);
            if (run.finished) {
                // Past its last such call the change completes as if left alone.
                QVERIFY2(run.status == 0, qPrintable(where + QStringLiteral(": ended with %1: %2")
                                                                 .arg(run.status)
                                                                 .arg(QString::fromUtf8(run.err))));
                QVERIFY2(state_of(work) == after, qPrintable(where + ": not the clean result"));
                break;
            }
            QVERIFY2(n <= calls, qPrintable(where + ": more calls than the traced run made"));
            ++killed;
            const KillPoint point = after_kill(change, work, command, before, after);
            if (!point.broken.isEmpty()) {
                broken << where + QStringLiteral(": ") + point.broken;
                continue;
            }
            finished_by_start += point.finished_by_start;
            left_old += point.left_old;
        }
        kill_points += killed;
        per_call << QStringLiteral("%1 %2").arg(call).arg(killed);
    }
    QVERIFY(kill_points > 0);
    qInfo().noquote() << QStringLiteral(
                             "%1: %2 kill points (%3); after the start %4 all-old, %5 all-new "
                             "(%6 finished by the start), %7 broken")
                             .arg(change)
                             .arg(kill_points)
                             .arg(per_call.join(QStringLiteral(", ")))
                             .arg(left_old)
                             .arg(kill_points - left_old - broken.size())
                             .arg(finished_by_start)
                             .arg(broken.size());
    QVERIFY2(
        broken.isEmpty(),
        qPrintable(
            QStringLiteral("%1 of %2 kill points broken:\n  ").arg(broken.size()).arg(kill_points) +
            broken.join(QStringLiteral("\n  "))));
}

QTEST_GUILESS_MAIN(CrashTableTest)
#include "tst_crash_table.moc"
