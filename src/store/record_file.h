#pragma once

#include <QByteArray>
#include <QFileDevice>
#include <QList>
#include <QString>

#include "store/records.h"
#include "store/result.h"

namespace mantivo {

// Replaces a whole file: the bytes go to a temporary file beside it, which takes
// the old file's place only when complete, so a failure leaves it untouched.
Result<void> save_whole_file(const QString& path, const QByteArray& bytes);

// The system's reason for a failed write, resize or commit, in words. Qt gives
// a write error met while flushing its buffer as "Unknown error", so the error
// number saved right after the failing call names it: "the file size limit
// was reached", "the disk is full".
QString write_failure_reason(const QFileDevice& file, int error_number);

// Our own wording for the capacities the tables have no room beyond.
QString vehicle_capacity_message();
QString log_capacity_message();

// The record rules shared by every record file (carinfo.dat, item files, the
// ".log" and ".gas" logs). Failures come back as a text for the screen to show
// or to replace by its own message; nothing here talks to the user.
namespace record_file {

// Counting rule: record k exists when (k - 1) * 128 < file size.
qint64 count_for_size(qint64 file_size);

// Number of records in the file; 0 when it is missing.
qint64 count(const QString& path);

// Read all: the slot_list of records 1..n as the file holds them (the last one may
// be shorter than 128 bytes). Fails when the file cannot be read, or when it
// holds more than max_records records: slot_list then has the first max_records and
// nothing is read past them (which is why the slots are not the result's value).
Result<void> read_slots(const QString& path, qint64 max_records, QList<QByteArray>& slot_list);

// The number of records read all gives back for records of record_size bytes:
// the count, less a last record cut short of record_size.
qint64 complete_count(const QString& path, qint64 record_size);

// The bytes of a file that holds exactly these records: each record at the
// start of its slot, zeros between them, nothing after the last one.
QByteArray whole_file_bytes(const QList<QByteArray>& records);

// Whether slot i is the file's last slot and shorter than a slot: what an
// append cut off part way leaves behind the complete records.
bool is_cut_off_last_record(const QList<QByteArray>& slot_list, qsizetype i);
// Logs that record_number of path holds only `bytes` bytes and is left out.
void report_cut_off_record(const QString& path, qsizetype record_number, qsizetype bytes);

// Typed form of read all: keeps the complete records of a file whose last
// record is cut short (and logs the piece left out); a damaged record anywhere
// else fails the read.
template <typename Record>
Result<QList<Record>> read_all(const QString& path, qint64 max_records) {
    QList<QByteArray> slot_list;
    if (Result<void> read = read_slots(path, max_records, slot_list); !read) {
        return read.failure();
    }
    QList<Record> records;
    records.reserve(slot_list.size());
    for (qsizetype i = 0; i < slot_list.size(); ++i) {
        Record r;
        if (!decode_record(slot_list[i], r)) {
            if (is_cut_off_last_record(slot_list, i)) {
                // A write cut off at the end of the file (an older program's
                // append) leaves a piece of a record: the complete records
                // before it are kept, and the piece is logged.
                report_cut_off_record(path, i + 1, slot_list[i].size());
                break;
            }
            return fail(QStringLiteral("Record %1 of %2 is damaged.").arg(i + 1).arg(path));
        }
        records.append(std::move(r));
    }
    return records;
}

}  // namespace record_file

}  // namespace mantivo
