// Writes the seed corpora of the fuzz harnesses with the store's own writers,
// and the vehicle lists and fuel logs as whole record files:
//     fuzz_make_seeds tests/fuzz/corpus
// Each file is one input of its harness. The seeds are kept in the repository;
// run this again only when a file layout changes.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <cstring>

#include "backup/backup_info.h"
#include "fuel/fuel_figures.h"
#include "record_file_bytes.h"
#include "setup/default_schedule.h"
#include "store/maint_log_file.h"
#include "store/ole_date.h"
#include "store/records.h"
#include "store/settings_file.h"
#include "store/text_fields.h"
#include "store/values.h"
#include "store/vehicle_files.h"

using namespace mantivo;
using mantivo::test::record_file_bytes;

namespace {

// Set once from the command line before any seed is written; put builds every target path under
// it.
QString corpus_root;

// Every failure ends here: the message goes to stderr and the process exits with status 1, so a
// run stops at the first seed it cannot make.
[[noreturn]] void die(const QString& what) {
    std::fprintf(stderr, "%s\n", qPrintable(what));
    std::exit(1);
}

// Makes the harness folder under corpus_root if it is missing, then replaces any earlier seed of
// that name, since Truncate empties an existing file; a failed open or a short write aborts the
// run.
void put(const QString& target, const QString& name, const QByteArray& bytes) {
    QDir().mkpath(corpus_root + QLatin1Char('/') + target);
    QFile file(corpus_root + QLatin1Char('/') + target + QLatin1Char('/') + name);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(bytes) != bytes.size()) {
        die(QStringLiteral("cannot write ") + file.fileName());
    }
}

// Returns what a store writer just produced and deletes the file, so the next writer using the
// same name starts from no file; without this the second maintenance log seed would also hold the
// three appended entries.
QByteArray take_file(const DataDir& dir, const QString& name) {
    QFile file(*dir.data_file(name));
    if (!file.open(QIODevice::ReadOnly)) {
        die(QStringLiteral("cannot read ") + file.fileName());
    }
    const QByteArray bytes = file.readAll();
    // Closed first so the file is no longer open when it is removed.
    file.close();
    file.remove();
    return bytes;
}

// Aborts with the given text when a writer reports failure; the overload below does the same for a
// Result, using the Result's own error.
void check(bool ok, const QString& error) {
    if (!ok) {
        die(error);
    }
}

template <typename T>
void check(const Result<T>& result) {
    check(result.ok(), result.error());
}

// Every date in the seeds is taken from this fixed day, not the clock, so rerunning the tool does
// not shift them.
const QDate kToday(2024, 6, 15);

// The logs flag sets the fourth and fifth fields together, both "YES" or both "NO"; the last field
// is kToday as an OLE date.
CarInfo car(const QString& description, const QString& file, bool logs) {
    return {QStringLiteral("1999"),
            description,
            QStringLiteral("27999"),
            logs ? QStringLiteral("YES") : QStringLiteral("NO"),
            logs ? QStringLiteral("YES") : QStringLiteral("NO"),
            file,
            date_to_ole(kToday)};
}

// A schedule as a new vehicle gets it, its last services estimated.
SharedState scheduled_vehicle() {
    SharedState state;
    load_default_schedule(state, kToday);
    estimate_last_service(state, 27999, 1999, kToday);
    return state;
}

// Writes items 1 to kItemCount under the file name Seed and takes the bytes back; each call
// removes the file, so calls made for different states do not mix.
QByteArray item_file(const DataDir& dir, const SharedState& state) {
    check(write_service_items(state, dir, QStringLiteral("Seed"), 1, kItemCount));
    return take_file(dir, QStringLiteral("Seed"));
}

// Entry k is dated 7 × (count − k) days before kToday with the value 27999 + 300k, and entry 0 has
// both floats zero. For count 2, entry 0 is 14 days back at 27999, and entry 1 is 7 days back at
// 28299 with 11.5 and 29.5. Reversed appends the same entries newest first.
QList<GasEntry> fuel_entries(int count, bool reversed) {
    QList<GasEntry> entries;
    for (int i = 0; i < count; ++i) {
        const int k = reversed ? count - 1 - i : i;
        entries.append({date_to_ole(kToday.addDays(-7 * (count - k))), 27999 + 300 * k,
                        k == 0 ? 0.0f : 10.5f + float(k % 3),
                        k == 0 ? 0.0f : 28.5f + float(k % 5)});
    }
    return entries;
}

// Packs the six fields in this order with no padding, each as the raw bytes of its type in host
// byte order: 2 + 4 + 2 + 2 + 1 + 2 = 13 bytes, which the due_computation seeds place ahead of an
// item file.
QByteArray header(qint16 day_offset, qint32 cur_mi, qint16 lo, qint16 hi, qint8 half_months,
                  qint16 soon) {
    QByteArray bytes;
    const auto add = [&](const auto value) {
        bytes.append(reinterpret_cast<const char*>(&value), sizeof value);
    };
    add(day_offset);
    add(cur_mi);
    add(lo);
    add(hi);
    add(half_months);
    add(soon);
    return bytes;
}

}  // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        die(QStringLiteral("usage: fuzz_make_seeds <corpus folder>"));
    }
    corpus_root = QString::fromLocal8Bit(argv[1]);
    // The temporary directory holds every file the store writers make here; take_file deletes each
    // one once it is read.
    QTemporaryDir temp;
    // The MNVDATA folder is made inside the temporary directory before the DataDir over it is
    // built; the writers below put their files there for take_file to read.
    QDir(temp.path()).mkdir(QStringLiteral("MNVDATA"));
    const DataDir dir(temp.path());
    // Filled by write_backup_info when it fails, and passed on to check as the message.
    QString error;

    // Single records of each kind.
    const SharedState vehicle = scheduled_vehicle();
    put(QStringLiteral("records"), QStringLiteral("car"),
        encode_record(car(QStringLiteral("Blue Sedan"), QStringLiteral("Blueedan"), true)));
    put(QStringLiteral("records"), QStringLiteral("item"), encode_record(vehicle.svc_items[7]));
    put(QStringLiteral("records"), QStringLiteral("maint"),
        encode_record(make_maint_entry(kToday, 27999, QStringLiteral("Maintenance Log Started"))));
    // Entry 1 of two rather than entry 0, since entry 0 carries zero in both float fields.
    put(QStringLiteral("records"), QStringLiteral("gas"), encode_record(fuel_entries(2, false)[1]));

    // carinfo.dat: one vehicle, and three with a code-page letter.
    put(QStringLiteral("car_list"), QStringLiteral("one_vehicle"),
        record_file_bytes(
            QList<CarInfo>{car(QStringLiteral("Blue Sedan"), QStringLiteral("Blueedan"), true)}));
    // The middle vehicle has non-ASCII letters in its description and file name, and its flags are
    // set to "NO".
    put(QStringLiteral("car_list"), QStringLiteral("three_vehicles"),
        record_file_bytes(QList<CarInfo>{
            car(QStringLiteral("Blue Sedan"), QStringLiteral("Blueedan"), true),
            car(QStringLiteral("Clio \u00e9\u20ac"), QStringLiteral("Clio\u00e9\u20ac"), false),
            car(QStringLiteral("Van"), QStringLiteral("Van"), true)}));

    // Item files: the default schedule, and one with own items and nothing ticked.
    put(QStringLiteral("service_items"), QStringLiteral("default_schedule"),
        item_file(dir, vehicle));
    // A copy of the default schedule with items 30 to kItemCount renamed and unticked; the loop
    // includes kItemCount, matching the 1-to-kItemCount range that item_file writes.
    SharedState own = vehicle;
    for (int k = 30; k <= kItemCount; ++k) {
        own.svc_items[k].description = QStringLiteral("Own item %1").arg(k);
        own.svc_items[k].ticked = 0;
    }
    put(QStringLiteral("service_items"), QStringLiteral("own_items"), item_file(dir, own));

    // Maintenance logs.
    for (int i = 0; i < 3; ++i) {
        // Three appends to one log, each a month later and 1000 further on; take_file then removes
        // the log, so the rewrite below produces a file holding only the started entry.
        check(append_maint_entry(dir, QStringLiteral("Seed"),
                                 make_maint_entry(kToday.addMonths(i), 27999 + 1000 * i,
                                                  QStringLiteral("Oil and filter %1").arg(i))));
    }
    put(QStringLiteral("maint_log"), QStringLiteral("three_entries"),
        take_file(dir, QStringLiteral("Seed.log")));
    check(rewrite_maint_log(
        dir, QStringLiteral("Seed"),
        {make_maint_entry(kToday, 0, QStringLiteral("Maintenance Log Started"))}));
    put(QStringLiteral("maint_log"), QStringLiteral("started"),
        take_file(dir, QStringLiteral("Seed.log")));

    // settings.dat.
    check(write_settings_file(dir, 250, 500, 500));
    put(QStringLiteral("settings"), QStringLiteral("defaults"), take_file(dir, kSettingsFile));
    check(write_settings_file(dir, 125.5, 1000.25, 750));
    put(QStringLiteral("settings"), QStringLiteral("fractions"), take_file(dir, kSettingsFile));

    // bkinfo.dat and a line of every kind of field.
    check(write_backup_info(
              dir,
              {QStringLiteral("/home/user/MNVBACKUP"), QStringLiteral("/home/user/Mantivo/MNVDATA"),
               kToday, QStringLiteral("14")},
              error),
          error);
    put(QStringLiteral("text_fields"), QStringLiteral("bkinfo"), take_file(dir, kBackupInfoFile));
    // A null date and paths with non-ASCII letters, for the UTF-8 seed.
    check(
        write_backup_info(dir,
                          {QStringLiteral("/media/\u0416/backup"),
                           QStringLiteral("/home/caf\u00e9/MNVDATA"), QDate(), QStringLiteral("0")},
                          error),
        error);
    put(QStringLiteral("text_fields"), QStringLiteral("bkinfo_utf8"),
        take_file(dir, kBackupInfoFile));
    // One line with a comma inside a text field, a fractional number, a date, both booleans and a
    // negative number.
    put(QStringLiteral("text_fields"), QStringLiteral("all_kinds"),
        write_text_fields({QStringLiteral("text, with comma"), 12.5, kToday, true, false, -3.0}));

    // Typed dates, and the short dates the boxes show.
    put(QStringLiteral("input_checks"), QStringLiteral("short_date"), short_date(kToday).toUtf8());
    // Typed-date seeds are raw text, written as given rather than through a store writer.
    put(QStringLiteral("input_checks"), QStringLiteral("digits"), QByteArrayLiteral("120501"));
    put(QStringLiteral("input_checks"), QStringLiteral("full_stops"),
        QByteArrayLiteral("1.5.1999"));
    put(QStringLiteral("input_checks"), QStringLiteral("dashes"), QByteArrayLiteral("2-29-00"));
    put(QStringLiteral("input_checks"), QStringLiteral("backslash"),
        QByteArrayLiteral("\\12\\31\\29"));

    // Fuel logs: in order, reversed, and ten entries for a trend.
    put(QStringLiteral("fuel_figures"), QStringLiteral("two_in_order"),
        record_file_bytes(fuel_entries(2, false)));
    put(QStringLiteral("fuel_figures"), QStringLiteral("ten_reversed"),
        record_file_bytes(fuel_entries(10, true)));
    // Nine entries in order, plus one dated kToday whose value, 28149, lies below entries 1 to 8
    // (28299 to 30399) although its date is the latest.
    QList<GasEntry> late = fuel_entries(9, false);
    late.append({date_to_ole(kToday), 27999 + 150, 9.0f, 31.0f});
    put(QStringLiteral("fuel_figures"), QStringLiteral("late_entry"), record_file_bytes(late));

    // Due runs: the default schedule today, and own items a year on with wide thresholds.
    put(QStringLiteral("due_computation"), QStringLiteral("default_today"),
        header(qint16(QDate(2000, 1, 1).daysTo(kToday)), 30500, 250, 500, 2, 500) +
            item_file(dir, vehicle));
    // Both due seeds cast the days from 1 Jan 2000 into day_offset: 8932 for kToday and 9297 a
    // year later, both within qint16. Each 13-byte header is followed by the bytes of an item
    // file.
    put(QStringLiteral("due_computation"), QStringLiteral("own_items_later"),
        header(qint16(QDate(2000, 1, 1).daysTo(kToday.addYears(1))), 45000, 1000, 2000, 3, 1500) +
            item_file(dir, own));
    std::printf("seeds written to %s\n", qPrintable(corpus_root));
    return 0;
}
