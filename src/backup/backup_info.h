#pragma once

#include <QDate>
#include <QString>

#include "store/data_dir.h"

namespace mantivo {

// The four fields of bkinfo.dat: where backups go, the data folder they were
// made from, the day of the last backup and the reminder interval in days.
struct BackupInfo {
    QString backup_dir;  // field 1, as typed
    QString data_dir;    // field 2
    QDate last_backup;   // field 3; invalid when the field is not a date
    QString interval;    // field 4, as typed ("0" when the reminder is off)
};

enum class BackupInfoRead {
    Missing,     // no bkinfo.dat
    Read,        // all four fields were read
    Unreadable,  // the file exists but could not be opened or holds fewer fields
};

struct BackupInfoResult {
    BackupInfoRead status = BackupInfoRead::Missing;
    // The fields read, in order; those not read stay empty.
    int fields_read = 0;
    BackupInfo info;
    QString error;  // why the file is unreadable, for the log
};

BackupInfoResult read_backup_info(const DataDir& dir);

// Replaces bkinfo.dat with one line of the four fields, through a temporary
// file, so a failed write leaves the old file as it was. A field holding a
// double quote cannot be stored: the write is refused and nothing changes.
[[nodiscard]] bool write_backup_info(const DataDir& dir, const BackupInfo& info, QString& error);

// The interval field as a number: its leading number, 0 when it has none.
double interval_days(const QString& interval);

// The data folder as field 2 records it, with the platform's separators.
QString data_dir_field(const DataDir& dir);

// Our own messages for a typed text and a data folder that bkinfo.dat cannot
// hold (a double quote in them).
QString unstorable_text_message();
QString unstorable_data_dir_message(const QString& data_dir);

// Folder paths in bkinfo.dat. A path that fits the Windows-1252 code page is
// stored in it, byte for byte as before; a path with characters beyond it (a
// home folder in Cyrillic) is stored as UTF-8, since '?' in their place would
// name another folder. Reading takes a field as UTF-8 only when its bytes are
// valid UTF-8 and name a character beyond the code page, which a path written
// in the code page does not do in practice.
QByteArray path_field_bytes(const QString& path);
QString path_from_field_bytes(const QByteArray& bytes);

}  // namespace mantivo
