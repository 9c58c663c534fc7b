#pragma once

// Maintenance log fixtures: entries and the bytes of a ".log" file holding them.

#include <QDate>
#include <QList>
#include <QString>
#include <vector>

#include "store/maint_log_file.h"
#include "store/record_file.h"
#include "store/records.h"
#include "temp_workdir.h"

namespace mantivo::test {

inline MaintEntry entry(QDate date, qint32 mileage, const QString& text) {
    return make_maint_entry(date, mileage, text);
}

inline MaintEntry started(QDate date = QDate(2024, 3, 1), qint32 mileage = 27700) {
    return entry(date, mileage, QStringLiteral("Maintenance Log Started"));
}

// The bytes of a log file holding exactly these entries.
inline QByteArray log_bytes(const QList<MaintEntry>& entries) {
    QList<QByteArray> records;
    for (const MaintEntry& e : entries) {
        records.append(encode_record(e));
    }
    return record_file::whole_file_bytes(records);
}

inline void write_log(const TempWorkDir& work, const QString& car_file,
                      const QList<MaintEntry>& entries) {
    work.write_data(maintenance_log_file_name(car_file), log_bytes(entries));
}

// A 1-based table as the shared state holds it.
inline std::vector<MaintEntry> table(const QList<MaintEntry>& entries) {
    std::vector<MaintEntry> log(kMaxLogEntries + 1);
    for (int i = 0; i < entries.size(); ++i) {
        log[i + 1] = entries[i];
    }
    return log;
}

}  // namespace mantivo::test
