// Every writer of the program meets a folder it cannot write, the file size
// limit reached in the middle of its write, and a full disk: it reports the
// failure, and every file is left byte for byte as it was (no piece of a new
// file, no temporary file left behind), also after the next start. The
// store's changes meet the last two in a fresh folder, where the journal's
// first write stops them, and in a folder written before, where the journal
// takes no new room and they stop in the record files.
//
// The working folder lies on a small tmpfs mounted for the test: remounted
// read-only it stops even root, and filled up it is a full disk. Where no
// tmpfs can be mounted, those two variants are skipped; the file size limit
// works anywhere.
#include <sys/mount.h>

#include <QDirIterator>
#include <QtTest>

#include "backup/backup_copy.h"
#include "backup/backup_info.h"
#include "file_size_limit.h"
#include "fuel/fuel_figures.h"
#include "fuel/fuel_log_logic.h"
#include "fuel/mileage_update_logic.h"
#include "result_checks.h"
#include "setup/new_vehicle.h"
#include "shell/vehicle_selection_logic.h"
#include "store/maint_log_file.h"
#include "store/ole_date.h"
#include "store/settings_file.h"
#include "store/store_change.h"
#include "store/store_files.h"
#include "store/vehicle_files.h"
#include "temp_workdir.h"

using namespace mantivo;
using mantivo::test::FileSizeLimit;
using mantivo::test::read_file;
using mantivo::test::write_file;

namespace {

enum Fault { ReadOnly, SizeLimit, DiskFull };

enum Writer {
    NewVehicle,
    VehicleDelete,
    Settings,
    FuelUpdate,
    MaintAdd,
    MaintDelete,
    FuelDelete,
    BackupInfoFile,
    BackupCopy,
    Restore,
    ServiceItems,
    kWriters
};

const char* const kWriterNames[] = {"new vehicle",     "vehicle delete",  "settings.dat",
                                    "fuel update",     "maintenance add", "maintenance delete",
                                    "fuel log delete", "bkinfo.dat",      "backup copy",
                                    "restore",         "service items"};

// Where the file size limit cuts each writer's write part way (bytes from the
// start of a file). In a folder written before: inside the new vehicle record
// 41 (bytes 5120..) for the new vehicle, past the 4096 bytes of a full-slot
// log of 32 records for the maintenance add, inside vehicle record 40 (bytes
// 4992..) for the fuel update (whose fuel entry is then taken back); the
// other changes, whose journal entries hold more new bytes than the limit,
// stop in the journal. In a fresh folder every change stops in the journal,
// which is written out to 64 KiB at once; the copies stop inside a new file.
const qint64 kLimits[] = {5130, 1000, 5, 4995, 4100, 1000, 1000, 10, 1000, 1000, 2000};

constexpr int kCarIndex = 40;
const QString kCar = QStringLiteral("Blueedan");

QByteArray full_slots(const QList<QByteArray>& records) {
    QByteArray bytes;
    for (const QByteArray& r : records) {
        bytes += r + QByteArray(kSlotSize - r.size(), '\x11');
    }
    return bytes;
}

QList<GasEntry> gas_entries(int n) {
    QList<GasEntry> entries;
    for (int i = 0; i < n; ++i) {
        entries.append(GasEntry{45000.0 + i, 10000 + 300 * i, i ? 10.0f : 0.0f, i ? 30.0f : 0.0f});
    }
    return entries;
}

QList<MaintEntry> maint_entries(int n) {
    QList<MaintEntry> entries;
    for (int i = 0; i < n; ++i) {
        entries.append(
            MaintEntry{45000.0 + i, 10000 + i, fixed_text(QStringLiteral("Job %1").arg(i))});
    }
    return entries;
}

CarInfo vehicle(int k) {
    return {QStringLiteral("2001"),
            QStringLiteral("Car %1").arg(k),
            QStringLiteral("10000"),
            QStringLiteral("YES"),
            QStringLiteral("YES"),
            k == kCarIndex ? kCar : QStringLiteral("Car%1").arg(k),
            45000.0};
}

// Every file and folder below root, with the bytes of each file. The store's
// own lock and journal files are not data: a failed change may leave them.
QMap<QString, QByteArray> snapshot(const QString& root) {
    QMap<QString, QByteArray> files;
    QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString name = QDir(root).relativeFilePath(path);
        if (name == QLatin1String("filler") || is_store_own_file(it.fileName())) {
            continue;
        }
        files.insert(name, it.fileInfo().isDir() ? QByteArray("<folder>") : read_file(path));
    }
    return files;
}

// The names of the files that differ between two snapshots; empty when none.
QString changed_files(const QMap<QString, QByteArray>& before,
                      const QMap<QString, QByteArray>& after) {
    QStringList names;
    for (auto it = before.cbegin(); it != before.cend(); ++it) {
        if (!after.contains(it.key()) || after.value(it.key()) != it.value()) {
            names << it.key();
        }
    }
    for (auto it = after.cbegin(); it != after.cend(); ++it) {
        if (!before.contains(it.key())) {
            names << it.key() + QStringLiteral(" (new)");
        }
    }
    return names.join(QStringLiteral(", "));
}

}  // namespace

class FaultInjectionTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void writer_leaves_every_file_as_it_was_data();
    void writer_leaves_every_file_as_it_was();

private:
    bool mount_tmpfs();
    void write_fixtures();
    bool fill_disk();
    bool run_writer(Writer writer, QString& error);

    std::unique_ptr<QTemporaryDir> root_;
    bool mounted_ = false;
    QString work_;
    QString backup_;
};

void FaultInjectionTest::init() {
    root_ = std::make_unique<QTemporaryDir>();
    QVERIFY(root_->isValid());
    mounted_ = mount_tmpfs();
    work_ = root_->path() + QStringLiteral("/work");
    backup_ = root_->path() + QStringLiteral("/backup");
    QVERIFY(QDir().mkpath(work_ + QStringLiteral("/MNVDATA")));
    QVERIFY(QDir().mkpath(backup_));
    write_fixtures();
}

void FaultInjectionTest::cleanup() {
    if (mounted_) {
        mount("tmpfs", qPrintable(root_->path()), "tmpfs", MS_REMOUNT, "size=256k");
        umount(qPrintable(root_->path()));
        mounted_ = false;
    }
    root_.reset();
}

bool FaultInjectionTest::mount_tmpfs() {
    return mount("tmpfs", qPrintable(root_->path()), "tmpfs", 0, "size=256k") == 0;
}

void FaultInjectionTest::write_fixtures() {
    const QString data = work_ + QStringLiteral("/MNVDATA/");
    QList<QByteArray> cars;
    for (int k = 1; k <= kCarIndex; ++k) {
        cars.append(encode_record(vehicle(k)));
    }
    write_file(data + kCarInfoFile, full_slots(cars));
    QList<QByteArray> items;
    for (int k = 1; k <= kItemCount; ++k) {
        items.append(encode_record(ServiceItem{
            qint16(k), 1, fixed_text(QStringLiteral("Item %1").arg(k)), 3000, 6, 9000, 45000.0}));
    }
    write_file(data + kCar, full_slots(items));
    QList<QByteArray> gas;
    for (const GasEntry& e : gas_entries(32)) {
        gas.append(encode_record(e));
    }
    write_file(data + kCar + QStringLiteral(".gas"), full_slots(gas));
    QList<QByteArray> log;
    for (const MaintEntry& e : maint_entries(32)) {
        log.append(encode_record(e));
    }
    write_file(data + kCar + QStringLiteral(".log"), full_slots(log));
    write_file(data + kSettingsFile, "250,500,1,500\r\n");
    write_file(data + kBackupInfoFile,
               "\"" + backup_.toUtf8() + "\",\"" + data.toUtf8() + "\",#2024-06-01#,\"30\"\r\n");
    // An older backup to restore from.
    write_file(backup_ + QStringLiteral("/") + kCarInfoFile, full_slots(cars.mid(0, 39)));
    write_file(backup_ + QStringLiteral("/") + kCar, full_slots(items.mid(0, 30)));
    write_file(backup_ + QStringLiteral("/") + kSettingsFile, "300,600,1,400\r\n");
}

bool FaultInjectionTest::fill_disk() {
    QFile filler(root_->path() + QStringLiteral("/filler"));
    if (!filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        return false;
    }
    const QByteArray page(4096, 'f');
    while (filler.write(page) == page.size()) {
    }
    return true;
}

bool FaultInjectionTest::run_writer(Writer writer, QString& error) {
    const DataDir dir(work_);
    const QString data = dir.data_dir();
    // A writer that answers in a Result: its failure's words go to error.
    const auto answered = [&error](const Result<void>& result) {
        error = result.error();
        return result.ok();
    };
    switch (writer) {
        case NewVehicle: {
            // The vehicle's record appended to carinfo.dat, its two logs started.
            SharedState state;
            const CreateVehicleResult result =
                create_vehicle(state, dir,
                               NewVehicleEntry{QStringLiteral("2005"), QStringLiteral("Silver Van"),
                                               QStringLiteral("5000"), true, true},
                               QDate(2024, 6, 15));
            error = result.error;
            return result.outcome == CreateVehicleResult::Outcome::Created;
        }
        case VehicleDelete: {
            // carinfo.dat rewritten whole without the vehicle, its files removed.
            SharedState state;
            for (int k = 1; k <= kCarIndex; ++k) {
                state.car_list[k] = vehicle(k);
            }
            return delete_vehicle(state, dir, kCarIndex, kCarIndex, error) == VehicleDeleted::Yes;
        }
        case Settings:
            return answered(write_settings_file(dir, 100, 200, 300));
        case FuelUpdate: {
            SharedState state;
            state.car_index = kCarIndex;
            state.car_list[kCarIndex] = vehicle(kCarIndex);
            state.car_file = kCar;
            state.gas_log_on = true;
            state.gas_count = 32;
            MileageUpdate update;
            update.date = QDate(2024, 6, 15);
            update.date_text = QStringLiteral("6/15/24");
            update.mileage = 20000;
            update.writes_fuel = true;
            update.entry = GasEntry{date_to_ole(update.date), 20000, 10.0f, 30.0f};
            return write_mileage_update(state, dir, update, QStringLiteral("20000"), update.date,
                                        error);
        }
        case MaintAdd:
            return answered(append_maint_entry(dir, kCar, maint_entries(33).last()));
        case MaintDelete:
            return answered(rewrite_maint_log(dir, kCar, maint_entries(31)));
        case FuelDelete: {
            SharedState state;
            state.car_file = kCar;
            if (!read_gas_view(state, dir, error)) {
                return false;
            }
            return delete_gas_entry(state, dir, 5, error);
        }
        case BackupInfoFile:
            return write_backup_info(dir, {backup_, data, QDate(2024, 6, 15), QStringLiteral("7")},
                                     error);
        case BackupCopy:
            return back_up_files(data, backup_, error);
        case Restore:
            return restore_files(backup_, data, error);
        case ServiceItems: {
            SharedState state;
            for (int k = 1; k <= kItemCount; ++k) {
                state.svc_items[k] = ServiceItem{
                    qint16(k), 1,      fixed_text(QStringLiteral("New %1").arg(k)), 5000, 12,
                    20000,     45100.0};
            }
            return answered(write_service_items(state, dir, kCar, 13, 18));
        }
        default:
            return false;
    }
}

void FaultInjectionTest::writer_leaves_every_file_as_it_was_data() {
    QTest::addColumn<int>("writer");
    QTest::addColumn<int>("fault");
    QTest::addColumn<bool>("journal_in_place");
    for (int w = 0; w < kWriters; ++w) {
        QTest::addRow("%s, read-only folder", kWriterNames[w]) << w << int(ReadOnly) << false;
        QTest::addRow("%s, file size limit", kWriterNames[w]) << w << int(SizeLimit) << false;
        QTest::addRow("%s, full disk", kWriterNames[w]) << w << int(DiskFull) << false;
        if (w != BackupCopy && w != Restore) {  // the copies keep no journal
            QTest::addRow("%s, file size limit, journal in place", kWriterNames[w])
                << w << int(SizeLimit) << true;
            QTest::addRow("%s, full disk, journal in place", kWriterNames[w])
                << w << int(DiskFull) << true;
        }
    }
}

void FaultInjectionTest::writer_leaves_every_file_as_it_was() {
    QFETCH(int, writer);
    QFETCH(int, fault);
    QFETCH(bool, journal_in_place);
    if (fault != SizeLimit && !mounted_) {
        QSKIP(
            "No tmpfs could be mounted here (mounting needs root and the right to mount); "
            "the read-only and full-disk variants cannot be made.");
    }
    if (fault == DiskFull && journal_in_place && writer == ServiceItems) {
        QSKIP("Records rewritten in place take no new space: a full disk does not stop them.");
    }
    if (journal_in_place) {
        // A folder written before holds the store's journal at its full size,
        // so a change's entry takes no new room and stops short of the limit:
        // the fault meets the record files themselves.
        QVERIFY_OK(save_data_file(DataDir(work_), kSettingsFile, "250,500,1,500\r\n"));
    }
    const QMap<QString, QByteArray> before = snapshot(root_->path());
    QVERIFY(before.size() >= 10);

    QString error;
    bool written = true;
    if (fault == ReadOnly) {
        QVERIFY2(mount("tmpfs", qPrintable(root_->path()), "tmpfs", MS_REMOUNT | MS_RDONLY,
                       "size=256k") == 0,
                 "could not remount the folder read-only");
        written = run_writer(Writer(writer), error);
        QVERIFY(mount("tmpfs", qPrintable(root_->path()), "tmpfs", MS_REMOUNT, "size=256k") == 0);
    } else if (fault == DiskFull) {
        QVERIFY2(fill_disk(), "could not fill the disk");
        written = run_writer(Writer(writer), error);
        QVERIFY(QFile::remove(root_->path() + QStringLiteral("/filler")));
    } else {
        FileSizeLimit limit(kLimits[writer]);
        QVERIFY2(limit.active(), "could not lower the file size limit");
        written = run_writer(Writer(writer), error);
    }

    QVERIFY2(!written, "the writer reported success");
    QVERIFY(!error.isEmpty());
    // A file left as it was is not reported as left changed. The phrases are matched
    // whole: the temporary folder's random name may hold any short word.
    QVERIFY2(!error.contains(QStringLiteral("put back")) &&
                 !error.contains(QStringLiteral("Could not cut ")),
             qPrintable(error));
    // The store's writers name the cause; the fuel update gives its message.
    if (writer != FuelUpdate && fault == SizeLimit) {
        QVERIFY2(error.contains(QStringLiteral("the file size limit was reached")),
                 qPrintable(error));
    }
    if (writer != FuelUpdate && fault == DiskFull) {
        QVERIFY2(error.contains(QStringLiteral("the disk is full")), qPrintable(error));
    }
    QString changed = changed_files(before, snapshot(root_->path()));
    QVERIFY2(changed.isEmpty(), qPrintable(changed));

    // The next start makes no part of the change the user was told had
    // failed: the journal names nothing left to make.
    const Result<bool> reopened = open_store(DataDir(work_));
    QVERIFY2(reopened, qPrintable(reopened.error()));
    changed = changed_files(before, snapshot(root_->path()));
    QVERIFY2(changed.isEmpty(), qPrintable(QStringLiteral("after the next start: ") + changed));
    QVERIFY(!*reopened);
}

QTEST_GUILESS_MAIN(FaultInjectionTest)
#include "tst_fault_injection.moc"
