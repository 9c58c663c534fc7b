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
    return file_size <= 0 ? 0 : (file_size + kSlotSize - 1) / kSlotSize;
}

qint64 count(const QString& path) {
    const QFileInfo info(path);
    return info.isFile() ? count_for_size(info.size()) : 0;
}

bool read_slots(const QString& path, qint64 max_records, QList<QByteArray>& slot_list,
                QString& error) {
    slot_list.clear();
    QFile file(path);
    // The records wanted come in one read straight into their array, without
    // passing through the file's buffer.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
        error = QStringLiteral("Could not open %1: %2").arg(path, file.errorString());
        return false;
    }
    const qint64 size = file.size();
    const qint64 n = count_for_size(size);
    const qint64 wanted = qMin(n, max_records);
    const QByteArray bytes = file.read(qMin(size, wanted * kSlotSize));
    if (bytes.size() != qMin(size, wanted * kSlotSize)) {
        error = QStringLiteral("Could not read %1: %2").arg(path, file.errorString());
        return false;
    }
    slot_list.reserve(wanted);
    for (qint64 k = 0; k < wanted; ++k) {
        slot_list.append(bytes.mid(k * kSlotSize, kSlotSize));
    }
    if (n > max_records) {
        error = QStringLiteral("%1 holds %2 records, more than the %3 it may hold.")
                    .arg(path)
                    .arg(n)
                    .arg(max_records);
        return false;
    }
    return true;
}

bool is_cut_off_last_record(const QList<QByteArray>& slot_list, qsizetype i) {
    return i + 1 == slot_list.size() && slot_list[i].size() < kSlotSize;
}

void report_cut_off_record(const QString& path, qsizetype record_number, qsizetype bytes) {
    qCWarning(lcMantivo) << "Record" << record_number << "of" << path << "is cut off after" << bytes
                         << "bytes; the" << record_number - 1
                         << "complete records before it are read, the piece is left out.";
}

namespace {

// A record longer than its slot would overwrite the start of the next record.
bool fits_slot(const QByteArray& record, QString& error) {
    if (record.size() > kSlotSize) {
        error = QStringLiteral("A record of %1 bytes does not fit its %2-byte slot.")
                    .arg(record.size())
                    .arg(kSlotSize);
        return false;
    }
    return true;
}

}  // namespace

bool write_record(const QString& path, qint64 record_number, const QByteArray& record,
                  QString& error) {
    if (!fits_slot(record, error)) {
        return false;
    }
    if (record_number < 1) {
        error = QStringLiteral("Record number %1 is out of range.").arg(record_number);
        return false;
    }
    const bool existed = QFileInfo::exists(path);
    QFile file(path);
    // Unbuffered, so a failed write is met by the write itself, with its reason.
    if (!file.open(QIODevice::ReadWrite | QIODevice::Unbuffered)) {
        error = QStringLiteral("Could not open %1: %2").arg(path, file.errorString());
        return false;
    }
    const qint64 offset = (record_number - 1) * kSlotSize;
    // The bytes the record replaces, to put back when the write fails part way.
    const qint64 old_size = file.size();
    QByteArray old_bytes;
    if (offset < old_size) {
        if (!file.seek(offset)) {
            error = QStringLiteral("Could not read %1: %2").arg(path, file.errorString());
            return false;
        }
        old_bytes = file.read(record.size());
        if (old_bytes.size() != qMin<qint64>(record.size(), old_size - offset)) {
            error = QStringLiteral("Could not read %1: %2").arg(path, file.errorString());
            return false;
        }
    }
    errno = 0;
    // Growing the file first makes the gap zeros whatever the file system does.
    if ((old_size < offset && !file.resize(offset)) || !file.seek(offset) ||
        file.write(record) != record.size() || !file.flush()) {
        error =
            QStringLiteral("Could not write %1: %2").arg(path, write_failure_reason(file, errno));
        file.unsetError();
        const bool put_back = file.seek(offset) && file.write(old_bytes) == old_bytes.size() &&
                              file.flush() && file.resize(old_size);
        // The write that failed may have stopped early (at the file size
        // limit), so a put-back that stops at the same point may still have
        // restored every byte it changed: the file itself tells.
        const bool as_before = put_back || (file.size() == old_size && file.seek(offset) &&
                                            file.read(old_bytes.size()) == old_bytes);
        if (!as_before) {
            error += QStringLiteral("; the old bytes could not be put back: ") + file.errorString();
        } else if (!existed) {
            file.close();
            file.remove();
        }
        return false;
    }
    return true;
}

qint64 complete_count(const QString& path, qint64 record_size) {
    const QFileInfo info(path);
    if (!info.isFile()) {
        return 0;
    }
    const qint64 n = count_for_size(info.size());
    const qint64 last_slot = info.size() - (n - 1) * kSlotSize;
    return n > 0 && last_slot < record_size ? n - 1 : n;
}

namespace {

bool append_as(const QString& path, qint64 n, const QByteArray& record, qint64 max_records,
               QString& error, const QString& full_message) {
    if (n >= max_records) {
        error = full_message;
        return false;
    }
    // A write cut off part way (a full disk) would leave a piece of a record
    // behind the last one: the file is put back as it was then.
    const FileMark before = mark(path);
    if (write_record(path, n + 1, record, error)) {
        return true;
    }
    QString undo_error;
    if (!take_back(before, undo_error)) {
        error += QStringLiteral("; ") + undo_error;
    }
    return false;
}

}  // namespace

bool append_record(const QString& path, const QByteArray& record, qint64 max_records,
                   QString& error, const QString& full_message) {
    return append_as(path, count(path), record, max_records, error, full_message);
}

bool append_log_record(const QString& path, const QByteArray& record, qint64 max_records,
                       QString& error) {
    // A piece of a record cut off by an older program's append is not read as
    // an entry; the new record takes its place rather than following it.
    return append_as(path, complete_count(path, record.size()), record, max_records, error,
                     log_capacity_message());
}

FileMark mark(const QString& path) {
    const QFileInfo info(path);
    return FileMark{path, info.exists(), info.exists() ? info.size() : 0};
}

bool take_back(const FileMark& mark, QString& error) {
    if (!mark.existed) {
        if (QFile::exists(mark.path) && !QFile::remove(mark.path)) {
            error = QStringLiteral("Could not remove %1 again").arg(mark.path);
            return false;
        }
        return true;
    }
    QFile file(mark.path);
    if (QFileInfo(mark.path).size() == mark.size) {
        return true;  // nothing was written past the mark
    }
    errno = 0;
    if (!file.resize(mark.size)) {
        error = QStringLiteral("Could not cut %1 back to %2 bytes: %3")
                    .arg(mark.path)
                    .arg(mark.size)
                    .arg(write_failure_reason(file, errno));
        return false;
    }
    return true;
}

QByteArray whole_file_bytes(const QList<QByteArray>& records) {
    QByteArray bytes;
    for (qsizetype i = 0; i < records.size(); ++i) {
        Q_ASSERT(records[i].size() <= kSlotSize);
        bytes.append(records[i]);
        if (i + 1 < records.size()) {
            bytes.append(QByteArray(kSlotSize - records[i].size(), '\0'));
        }
    }
    return bytes;
}

bool rewrite_all(const QString& path, const QList<QByteArray>& records, QString& error) {
    for (const QByteArray& record : records) {
        if (!fits_slot(record, error)) {
            return false;
        }
    }
    return save_whole_file(path, whole_file_bytes(records), error);
}

}  // namespace record_file

bool save_whole_file(const QString& path, const QByteArray& bytes, QString& error) {
    // A synced temporary copy renamed over the old file, then the folder
    // synced: the file is whole, old or new, even after a power loss.
    return durable::replace_file(path, bytes, error) &&
           durable::sync_folder(QFileInfo(path).path(), error);
}

QString write_failure_reason(const QFileDevice& file, int error_number) {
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
