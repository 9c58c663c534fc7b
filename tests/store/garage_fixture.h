#pragma once

// The small garage the store's process tests work on, made by hand: two
// vehicles in MNVDATA, one with both logs, the settings, a backup profile and
// an older backup in the folder "backup" beside MNVDATA; in each folder the
// temporary copy a killed save left behind. Also the helpers
// that run the store driver and the program as processes and compare folders.

#include <QDir>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QtTest>

#include "store/data_dir.h"
#include "store/ole_date.h"
#include "store/record_file.h"
#include "store/records.h"
#include "store/store_change.h"
#include "store/store_files.h"
#include "temp_workdir.h"

namespace mantivo::test {

// The day every process of these tests takes as today.
inline const QDate kGarageToday(2024, 6, 15);

inline QString in_folder(const QString& folder, const QString& name) {
    return folder + QLatin1Char('/') + name;
}

inline CarInfo garage_car(const QString& year, const QString& description, const QString& file,
                          const QString& mileage, bool logs, QDate mileage_date) {
    const QString flag = logs ? QStringLiteral("YES") : QStringLiteral("NO");
    return CarInfo{year, description, mileage, flag, flag, file, date_to_ole(mileage_date)};
}

// 38 items, three of them scheduled; last_oil is item 1's last mileage.
inline QList<ServiceItem> garage_schedule(qint32 last_oil) {
    QList<ServiceItem> items;
    for (int k = 1; k <= kItemCount; ++k) {
        items.append(ServiceItem{qint16(k), 0, fixed_text(QStringLiteral("Item %1").arg(k)), 0, 0,
                                 0, date_to_ole(QDate(2024, 1, 1))});
    }
    items[0] = ServiceItem{1,
                           1,
                           fixed_text(QStringLiteral("Change oil and filter")),
                           3000,
                           3,
                           last_oil,
                           date_to_ole(QDate(2024, 3, 15))};
    items[4] = ServiceItem{5,
                           1,
                           fixed_text(QStringLiteral("Rotate tires")),
                           7500,
                           6,
                           15000,
                           date_to_ole(QDate(2023, 10, 1))};
    items[10] = ServiceItem{11,
                            1,
                            fixed_text(QStringLiteral("Replace wiper blades")),
                            9999999,
                            12,
                            0,
                            date_to_ole(QDate(2023, 8, 1))};
    return items;
}

inline GasEntry gas(QDate date, qint32 mileage, float gallons, float mpg) {
    return GasEntry{date_to_ole(date), mileage, gallons, mpg};
}

inline MaintEntry maint(QDate date, qint32 mileage, const QString& text) {
    return MaintEntry{date_to_ole(date), mileage, fixed_text(text)};
}

// The fuel log of Blue Sedan in MNVDATA: the creation record and three
// fill-ups, the last on 1 June 2024 at 27999 miles.
inline QList<GasEntry> garage_fuel_log() {
    return {gas(QDate(2024, 3, 1), 27000, 0.0f, 0.0f), gas(QDate(2024, 4, 2), 27300, 10.0f, 30.0f),
            gas(QDate(2024, 5, 3), 27650, 11.5f, 30.4348f),
            gas(QDate(2024, 6, 1), 27999, 12.25f, 28.4898f)};
}

inline void write_bytes(const QString& path, const QByteArray& bytes) {
    write_file(path, bytes);
}

inline QByteArray backup_profile(const QString& work, QDate last_backup) {
    return QStringLiteral("\"%1\",\"%2\",#%3#,\"30\"\r\n")
        .arg(QDir::toNativeSeparators(work + QStringLiteral("/backup")),
             QDir::toNativeSeparators(work + QStringLiteral("/MNVDATA")),
             last_backup.toString(Qt::ISODate))
        .toUtf8();
}

// Makes the garage in the working folder work, which must hold nothing yet.
inline void write_garage(const QString& work) {
    const QString data = work + QStringLiteral("/MNVDATA");
    const QString backup = work + QStringLiteral("/backup");
    if (!QDir().mkpath(data) || !QDir().mkpath(backup)) {
        qFatal("Could not make the garage in %s", qPrintable(work));
    }
    const CarInfo red =
        garage_car("2005", "Red Wagon", "Red agon", "1200", false, QDate(2024, 6, 1));
    write_bytes(
        in_folder(data, kCarInfoFile),
        record_file_bytes(QList<CarInfo>{
            garage_car("1999", "Blue Sedan", "Blueedan", "27999", true, QDate(2024, 6, 1)), red}));
    write_bytes(in_folder(data, QStringLiteral("Blueedan")),
                record_file_bytes(garage_schedule(25000)));
    write_bytes(in_folder(data, QStringLiteral("Blueedan.gas")),
                record_file_bytes(garage_fuel_log()));
    write_bytes(in_folder(data, QStringLiteral("Blueedan.log")),
                record_file_bytes(QList<MaintEntry>{
                    maint(QDate(2024, 3, 1), 27000, QStringLiteral("Maintenance Log Started")),
                    maint(QDate(2024, 3, 15), 25000, QStringLiteral("Oil change")),
                    maint(QDate(2024, 5, 20), 27700, QStringLiteral("New wipers"))}));
    write_bytes(in_folder(data, QStringLiteral("Red agon")),
                record_file_bytes(garage_schedule(900)));
    write_bytes(in_folder(data, kSettingsFile), "250,500,1,500\r\n");
    write_bytes(in_folder(data, kBackupInfoFile), backup_profile(work, QDate(2024, 5, 3)));
    // What a save that was killed left: its lock file and a temporary copy,
    // which is never data and never copied.
    write_bytes(in_folder(data, kLockFileName), QByteArray());
    write_bytes(in_folder(data, kTempFilePrefix + QStringLiteral("Blueedan.gas")), "half a copy");

    // The backup of 3 May: Blue Sedan at 27650, a Green Coupe deleted since,
    // other thresholds.
    write_bytes(
        in_folder(backup, kCarInfoFile),
        record_file_bytes(QList<CarInfo>{
            garage_car("1999", "Blue Sedan", "Blueedan", "27650", true, QDate(2024, 5, 3)), red,
            garage_car("2010", "Green Coupe", "Greeoupe", "5000", false, QDate(2024, 4, 1))}));
    write_bytes(in_folder(backup, QStringLiteral("Blueedan")),
                record_file_bytes(garage_schedule(22000)));
    write_bytes(in_folder(backup, QStringLiteral("Blueedan.gas")),
                record_file_bytes(garage_fuel_log().first(3)));
    write_bytes(in_folder(backup, QStringLiteral("Blueedan.log")),
                record_file_bytes(QList<MaintEntry>{
                    maint(QDate(2024, 3, 1), 27000, QStringLiteral("Maintenance Log Started"))}));
    write_bytes(in_folder(backup, QStringLiteral("Red agon")),
                record_file_bytes(garage_schedule(900)));
    write_bytes(in_folder(backup, QStringLiteral("Greeoupe")),
                record_file_bytes(garage_schedule(4000)));
    write_bytes(in_folder(backup, kSettingsFile), "300,600,1,400\r\n");
    write_bytes(in_folder(backup, kBackupInfoFile), backup_profile(work, QDate(2024, 4, 1)));
    write_bytes(in_folder(backup, kTempFilePrefix + kCarInfoFile), "half a copy");
}

// The names of the store's own files in a folder (a backup must hold none).
inline QStringList store_files_in(const QString& folder) {
    QStringList names;
    for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (is_store_own_file(name)) {
            names << name;
        }
    }
    return names;
}

// The files of a folder by name, hidden ones included; the store's own files
// (lock, journal, temporary copies) are left out unless asked for.
using Snapshot = QMap<QString, QByteArray>;
inline Snapshot snapshot(const QString& folder, bool with_store_files = false) {
    Snapshot files;
    const QDir dir(folder);
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (with_store_files || !is_store_own_file(name)) {
            files.insert(name, read_file(dir.filePath(name)));
        }
    }
    return files;
}

// What differs between two snapshots, for a failure message.
inline QString snapshot_difference(const Snapshot& a, const Snapshot& b) {
    QStringList names;
    for (auto it = a.begin(); it != a.end(); ++it) {
        if (!b.contains(it.key())) {
            names << it.key() + QStringLiteral(" (only before)");
        } else if (b.value(it.key()) != it.value()) {
            names << it.key() + QStringLiteral(" (%1 -> %2 bytes)")
                                    .arg(it.value().size())
                                    .arg(b.value(it.key()).size());
        }
    }
    for (auto it = b.begin(); it != b.end(); ++it) {
        if (!a.contains(it.key())) {
            names << it.key() + QStringLiteral(" (only after)");
        }
    }
    return names.join(QStringLiteral(", "));
}

// The store's own files left in a data folder that a start has opened: no
// temporary copy, and no journal that names a change still to be made (the
// lock file and a finished journal stay for the next writer). Empty when all
// is well.
inline QString store_litter(const QString& data_folder) {
    QStringList found;
    const QDir dir(data_folder);
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (!is_store_own_file(name) || name == kLockFileName) {
            continue;
        }
        if (name == kJournalFileName) {
            QList<StoreChange::Step> steps;
            if (journal::decode(read_file(dir.filePath(name)), steps)) {
                found << name + QStringLiteral(" (still pending)");
            }
        } else {
            found << name;
        }
    }
    return found.join(QStringLiteral(", "));
}

// A finished child process.
struct ProcessResult {
    bool finished = false;  // it ended by itself, not by a signal or time-out
    int status = -1;
    QByteArray out;
    QByteArray err;
};

// The environment of every child: no display, a short wait for the writer
// lock, and no leak check in a traced child (the leak checker cannot work
// under ptrace).
inline QProcessEnvironment child_environment(int lock_wait_ms = 5000) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("no-display-here"));
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.remove(QStringLiteral("MANTIVO_HOME"));
    env.insert(QStringLiteral("MANTIVO_LOCK_WAIT_MS"), QString::number(lock_wait_ms));
    const QString asan = env.value(QStringLiteral("ASAN_OPTIONS"));
    env.insert(QStringLiteral("ASAN_OPTIONS"),
               asan + (asan.isEmpty() ? "" : ":") + QStringLiteral("detect_leaks=0"));
    return env;
}

// A child given a boot id in hex (see journal::this_boot) writes as if in
// that boot of the system.
inline ProcessResult run_child(const QString& program, const QStringList& arguments,
                               int timeout_ms = 60000, int lock_wait_ms = 5000,
                               const QString& boot_id = {}) {
    QProcess process;
    QProcessEnvironment env = child_environment(lock_wait_ms);
    if (!boot_id.isEmpty()) {
        env.insert(QStringLiteral("MANTIVO_BOOT_ID"), boot_id);
    }
    process.setProcessEnvironment(env);
    process.start(program, arguments);
    ProcessResult result;
    if (!process.waitForFinished(timeout_ms)) {
        process.kill();
        process.waitForFinished();
    }
    result.finished = process.exitStatus() == QProcess::NormalExit;
    result.status = result.finished ? process.exitCode() : -1;
    result.out = process.readAllStandardOutput();
    result.err = process.readAllStandardError();
    return result;
}

// The program's import of a CSV file for Blue Sedan, as cron would run it.
inline QStringList import_arguments(const QString& work, const QString& csv) {
    return {QStringLiteral("import-fuel"),
            QStringLiteral("Blue Sedan"),
            csv,
            QStringLiteral("--data-dir"),
            work,
            QStringLiteral("--today=") + kGarageToday.toString(Qt::ISODate)};
}

// The fuel log of Blue Sedan as it is now.
inline QList<GasEntry> fuel_log_now(const QString& work) {
    Result<QList<GasEntry>> log = record_file::read_all<GasEntry>(
        work + QStringLiteral("/MNVDATA/Blueedan.gas"), kMaxLogEntries);
    if (!log) {
        qWarning() << "The fuel log cannot be read:" << log.error();
        return {};
    }
    return std::move(log).value();
}

// How often a fill-up of this date, mileage and gallons stands in the log.
inline int times_in_log(const QList<GasEntry>& log, QDate date, qint32 mileage, float gallons) {
    int n = 0;
    for (const GasEntry& e : log) {
        n += e.date == date_to_ole(date) && e.mileage == mileage && e.gallons == gallons;
    }
    return n;
}

}  // namespace mantivo::test
