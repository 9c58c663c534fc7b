#include "store/maint_log_file.h"

#include <QFile>
#include <QFileInfo>

#include "store/ole_date.h"
#include "store/record_file.h"
#include "store/writer_lock.h"

namespace mantivo {
namespace {

bool log_path(const DataDir& dir, const QString& car_file, QString& path, QString& error) {
    return dir.data_file(maintenance_log_file_name(car_file), path, error);
}

}  // namespace

QString maintenance_log_file_name(const QString& car_file) {
    return car_file + QStringLiteral(".log");
}

MaintEntry make_maint_entry(QDate date, qint32 mileage, const QString& text) {
    return MaintEntry{date_to_ole(date), mileage, fixed_text(text)};
}

bool read_maint_log(const DataDir& dir, const QString& car_file, QList<MaintEntry>& out,
                    QString& error) {
    QString path;
    return log_path(dir, car_file, path, error) &&
           record_file::read_all(path, kMaxLogEntries, out, error);
}

bool add_maint_entry(StoreChange& change, const DataDir& dir, const QString& car_file,
                     const MaintEntry& entry, bool& full, QString& error) {
    full = false;
    QString path;
    if (!log_path(dir, car_file, path, error)) {
        return false;
    }
    const qint64 count = record_file::complete_count(path, kMaintEntrySize);
    if (count >= kMaxLogEntries) {
        full = true;
        error = log_capacity_message();
        return false;
    }
    change.write_at(maintenance_log_file_name(car_file), count * kSlotSize, encode_record(entry));
    return true;
}

bool append_maint_entry(const DataDir& dir, const QString& car_file, const MaintEntry& entry,
                        bool& full, QString& error) {
    WriterLock lock(dir);
    if (const Result<void> locked = lock.acquire(); !locked) {
        error = locked.error();
        full = false;
        return false;
    }
    StoreChange change(dir);
    if (!add_maint_entry(change, dir, car_file, entry, full, error)) {
        return false;
    }
    const Result<void> saved = change.commit();
    error = saved.error();
    return saved.ok();
}

bool rewrite_maint_log(const DataDir& dir, const QString& car_file,
                       const QList<MaintEntry>& entries, QString& error) {
    QString path;
    if (!log_path(dir, car_file, path, error)) {
        return false;
    }
    QList<QByteArray> records;
    for (const MaintEntry& entry : entries) {
        records.append(encode_record(entry));
    }
    StoreChange change(dir);
    change.replace(maintenance_log_file_name(car_file), record_file::whole_file_bytes(records));
    const Result<void> saved = change.commit();
    error = saved.error();
    return saved.ok();
}

}  // namespace mantivo
