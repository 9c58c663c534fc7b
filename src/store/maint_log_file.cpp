/*
 * Reads, appends to and rewrites a vehicle's maintenance log, a record file named after the car
 * file with .log added. Each function first checks the name through DataDir::data_file, so a bad
 * name fails before anything is read or queued. Writes go through a StoreChange and happen only at
 * its commit. add_maint_entry only queues a write at the slot after the last complete record.
 * append_maint_entry takes the writer lock before that count is read, and rewrite_maint_log
 * replaces the file's bytes whole.
 */
#include "store/maint_log_file.h"

#include <QFile>
#include <QFileInfo>

#include "store/ole_date.h"
#include "store/record_file.h"
#include "store/writer_lock.h"

namespace mantivo {
QString maintenance_log_file_name(const QString& car_file) {
    return car_file + QStringLiteral(".log");
}

MaintEntry make_maint_entry(QDate date, qint32 mileage, const QString& text) {
    return MaintEntry{date_to_ole(date), mileage, fixed_text(text)};
}

Result<QList<MaintEntry>> read_maint_log(const DataDir& dir, const QString& car_file) {
    const Result<QString> path = dir.data_file(maintenance_log_file_name(car_file));
    if (!path) {
        return path.failure();
    }
    return record_file::read_all<MaintEntry>(*path, kMaxLogEntries);
}

Result<void> add_maint_entry(StoreChange& change, const DataDir& dir, const QString& car_file,
                             const MaintEntry& entry) {
    const Result<QString> path = dir.data_file(maintenance_log_file_name(car_file));
    if (!path) {
        return path.failure();
    }
    // The new record goes at slot count, count * kSlotSize bytes in; with 3 complete records it
    // lands at 3 * kSlotSize.
    const qint64 count = record_file::complete_count(*path, kMaintEntrySize);
    // A full log queues nothing, and the caller gets a refusal rather than a write failure.
    if (count >= kMaxLogEntries) {
        return refuse(log_capacity_message());
    }
    change.write_at(maintenance_log_file_name(car_file), count * kSlotSize, encode_record(entry));
    return success();
}

Result<void> append_maint_entry(const DataDir& dir, const QString& car_file,
                                const MaintEntry& entry) {
    WriterLock lock(dir);
    // Taken before add_maint_entry counts the records, so the slot it picks is chosen under the
    // writer lock.
    if (Result<void> locked = lock.acquire(); !locked) {
        return locked;
    }
    StoreChange change(dir);
    // A refusal or failure returns before commit, so the change writes nothing.
    if (Result<void> added = add_maint_entry(change, dir, car_file, entry); !added) {
        return added;
    }
    return change.commit();
}

Result<void> rewrite_maint_log(const DataDir& dir, const QString& car_file,
                               const QList<MaintEntry>& entries) {
    // Checked here so a bad name fails before any record is encoded.
    if (const Result<QString> path = dir.data_file(maintenance_log_file_name(car_file)); !path) {
        return path.failure();
    }
    QList<QByteArray> records;
    for (const MaintEntry& entry : entries) {
        records.append(encode_record(entry));
    }
    StoreChange change(dir);
    change.replace(maintenance_log_file_name(car_file), record_file::whole_file_bytes(records));
    return change.commit();
}

}  // namespace mantivo
