#pragma once

#include <QDate>
#include <QList>
#include <QString>

#include "store/data_dir.h"
#include "store/records.h"
#include "store/result.h"
#include "store/store_change.h"

namespace mantivo {

// The maintenance log of a vehicle: car_file + ".log", a record file of
// MaintEntry. The service update posts to it, the log viewer reads it and
// rewrites it after a deletion, the add-entry dialog appends to it.
QString maintenance_log_file_name(const QString& car_file);

// An entry as it is stored: the date as a whole day, the text cut or filled
// with blanks to 70 characters.
MaintEntry make_maint_entry(QDate date, qint32 mileage, const QString& text);

// Read all: records 1..n of the log. Fails on a name that is no plain file
// name, an unreadable file, a damaged record, or more than 1500 records
// (nothing is read past the first 1500 then).
Result<QList<MaintEntry>> read_maint_log(const DataDir& dir, const QString& car_file);

// Append: the entry as record n + 1, n being the number of records the file
// holds, creating a missing log. A log of 1500 entries is full: nothing is
// written and the failure is a refusal whose text is the capacity message
// (refused(), told from a failed write).
Result<void> append_maint_entry(const DataDir& dir, const QString& car_file,
                                const MaintEntry& entry);

// The same append as one step of a larger change: the entry goes after the
// last complete record the log holds now. The caller holds the writer lock.
Result<void> add_maint_entry(StoreChange& change, const DataDir& dir, const QString& car_file,
                             const MaintEntry& entry);

// Rewrite the whole file with exactly these entries, through a temporary file
// that takes the old one's place only when complete.
Result<void> rewrite_maint_log(const DataDir& dir, const QString& car_file,
                               const QList<MaintEntry>& entries);

}  // namespace mantivo
