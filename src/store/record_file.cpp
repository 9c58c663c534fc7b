/*
 * Reads record files as rows of 128-byte slots and builds the bytes that replace them whole.
 * count_for_size rounds a size up to whole slots, so a trailing partial slot still counts as a
 * record. read_slots cuts a file into those slots, and complete_count and is_cut_off_last_record
 * let callers tell a short last slot from a whole one. save_whole_file hands new bytes to
 * durable::replace_file and then syncs the folder, and write_failure_reason turns a saved error
 * number into words for the screen.
 */
#include "store/record_file.h"

#include <cerrno>
#include <cstring>

#include <QFile>
#include <QFileInfo>

#include "store/log.h"
#include "store/store_files.h"

namespace mantivo {
namespace record_file {

qint64 count_for_size(qint64 file_size) {
    // Ceiling division: a 300-byte file gives (300 + 127) / 128 = 3 records, the third holding 44
    // bytes; a size of 0 or below gives 0.
    return file_size <= 0 ? 0 : (file_size + kSlotSize - 1) / kSlotSize;
}

qint64 count(const QString& path) {
    const QFileInfo info(path);
    // A directory or a missing path counts as 0 records, not as a failure.
    return info.isFile() ? count_for_size(info.size()) : 0;
}

Result<void> read_slots(const QString& path, qint64 max_records, QList<QByteArray>& slot_list) {
    slot_list.clear();
    QFile file(path);
    // The records wanted come in one read straight into their array, without
    // passing through the file's buffer.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
        return fail(QStringLiteral("Could not open %1: %2").arg(path, file.errorString()));
    }
    const qint64 size = file.size();
    const qint64 n = count_for_size(size);
    // Only the first `wanted` slots are read: a 300-byte file with max_records 2 reads 256 bytes,
    // and qMin with size keeps a short last slot from asking past the end.
    const qint64 wanted = qMin(n, max_records);
    const QByteArray bytes = file.read(qMin(size, wanted * kSlotSize));
    // A short read fails the call, so the slots never stop before the counted end.
    if (bytes.size() != qMin(size, wanted * kSlotSize)) {
        return fail(QStringLiteral("Could not read %1: %2").arg(path, file.errorString()));
    }
    slot_list.reserve(wanted);
    for (qint64 k = 0; k < wanted; ++k) {
        // mid stops at the array's end, so only the last slot can come out shorter than kSlotSize.
        slot_list.append(bytes.mid(k * kSlotSize, kSlotSize));
    }
    // The limit is checked after slot_list is filled, so a caller given this failure still holds
    // the first max_records slots.
    if (n > max_records) {
        return fail(QStringLiteral("%1 holds %2 records, more than the %3 it may hold.")
                        .arg(path)
                        .arg(n)
                        .arg(max_records));
    }
    return success();
}

bool is_cut_off_last_record(const QList<QByteArray>& slot_list, qsizetype i) {
    // Earlier slots were all cut at a full kSlotSize, so only the final one can be short.
    return i + 1 == slot_list.size() && slot_list[i].size() < kSlotSize;
}

void report_cut_off_record(const QString& path, qsizetype record_number, qsizetype bytes) {
    // The cut-off record is the last one, so record_number - 1 is the count of complete records
    // before it.
    qCWarning(lcMantivo) << "Record" << record_number << "of" << path << "is cut off after" << bytes
                         << "bytes; the" << record_number - 1
                         << "complete records before it are read, the piece is left out.";
}

qint64 complete_count(const QString& path, qint64 record_size) {
    const QFileInfo info(path);
    if (!info.isFile()) {
        return 0;
    }
    const qint64 n = count_for_size(info.size());
    // last_slot is the final record's byte count. A 300-byte file gives n 3 and last_slot 44; with
    // record_size 82 the result is 2. For an empty file n is 0, and the n > 0 test keeps the
    // result 0.
    const qint64 last_slot = info.size() - (n - 1) * kSlotSize;
    return n > 0 && last_slot < record_size ? n - 1 : n;
}

QByteArray whole_file_bytes(const QList<QByteArray>& records) {
    QByteArray bytes;
    for (qsizetype i = 0; i < records.size(); ++i) {
        Q_ASSERT(records[i].size() <= kSlotSize);
        bytes.append(records[i]);
        if (i + 1 < records.size()) {
            // Zeros go only between records, so the file ends at the last record's last byte: two
            // 20-byte GasEntry records give 128 + 20 = 148 bytes.
            bytes.append(QByteArray(kSlotSize - records[i].size(), '\0'));
        }
    }
    return bytes;
}

}  // namespace record_file

Result<void> save_whole_file(const QString& path, const QByteArray& bytes) {
    // A synced temporary copy renamed over the old file, then the folder
    // synced: the file is whole, old or new, even after a power loss.
    if (Result<void> replaced = durable::replace_file(path, bytes); !replaced) {
        // A failed replace returns at once, without the folder sync.
        return replaced;
    }
    return durable::sync_folder(QFileInfo(path).path());
}

QString write_failure_reason(const QFileDevice& file, int error_number) {
    // Running out of space, the file size limit, the quota or a read-only file system get
    // durable::reason's wording rather than Qt's.
    switch (error_number) {
        case EFBIG:
        case ENOSPC:
#ifdef EDQUOT
        case EDQUOT:
#endif
        case EROFS:
            return durable::reason(error_number);
        default:
            break;
    }
    const QString reason = file.errorString();
    // Qt's text is kept unless it is empty or the generic "Unknown error" while an error number
    // was saved; strerror then names the cause.
    if (error_number != 0 && (reason.isEmpty() || reason == QLatin1String("Unknown error"))) {
        return QString::fromLocal8Bit(std::strerror(error_number));
    }
    return reason;
}

QString vehicle_capacity_message() {
    return QStringLiteral(
        "Mantivo can keep at most 50 vehicles. Please delete a vehicle before you set up a "
        "new one.");
}

QString log_capacity_message() {
    return QStringLiteral(
        "This log is full: it can hold at most 1500 entries. Please delete old entries "
        "before you add new ones.");
}

}  // namespace mantivo
