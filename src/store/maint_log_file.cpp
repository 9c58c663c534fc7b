#include "store/maint_log_file.h"

#include <QFile>
#include <QFileInfo>

#include "store/ole_date.h"
#include "store/record_file.h"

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

bool append_maint_entry(const DataDir& dir, const QString& car_file, const MaintEntry& entry,
                        bool& full, QString& error) {
    full = false;
    QString path;
    if (!log_path(dir, car_file, path, error)) {
        return false;
    }
    if (record_file::complete_count(path, kMaintEntrySize) >= kMaxLogEntries) {
        full = true;
        error = log_capacity_message();
        return false;
    }
    return record_file::append_log_record(path, encode_record(entry), kMaxLogEntries, error);
}

bool rewrite_maint_log(const DataDir& dir, const QString& car_file,
                       const QList<MaintEntry>& entries, QString& error) {
    QString path;
    return log_path(dir, car_file, path, error) &&
           record_file::rewrite_all_records(path, entries, error);
}

}  // namespace mantivo
