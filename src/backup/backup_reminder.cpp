/*
 * Decides at exit whether the backup window should open, using bkinfo.dat and the clock, and
 * updates the file while doing so. An unreadable file is deleted, and a reminder that comes due
 * rewrites the file with today's date.
 */
#include "backup/backup_reminder.h"

#include <QFile>
#include <cstdlib>

#include "backup/backup_info.h"
#include "store/log.h"
#include "store/store_change.h"

namespace mantivo {

ReminderResult backup_reminder(const DataDir& dir, const Clock& clock) {
    BackupInfoResult read = read_backup_info(dir);
    if (read.status == BackupInfoRead::Missing) {
        return {true, false};
    }
    if (read.status == BackupInfoRead::Read && !read.info.last_backup.isValid()) {
        read.status = BackupInfoRead::Unreadable;
        read.error = QStringLiteral("The third field of bkinfo.dat is not a date.");
    }
    if (read.status == BackupInfoRead::Unreadable) {
        qCWarning(lcMantivo) << "Backup reminder:" << read.error << "- the file is deleted";
        if (const Result<void> removed = remove_data_file(dir, kBackupInfoFile); !removed) {
            // Left in place it would be found corrupt at every exit; the
            // backup window still opens and offers to write it anew.
            qCWarning(lcMantivo) << "Could not delete bkinfo.dat:" << removed.error();
        }
        return {true, true};
    }

    const double interval = interval_days(read.info.interval);
    // The absolute value makes a last backup dated in the future count too: a date 10 days ahead
    // with an interval of 7 gives a gap of 10, so a backup is due.
    const qint64 gap = std::llabs(read.info.last_backup.daysTo(clock.today()));
    // An interval of 0 or below turns the reminder off; with "2.5", a gap of 2 days is not due and
    // a gap of 3 is.
    if (interval <= 0 || static_cast<double>(gap) < interval) {
        return {false, false};
    }
    BackupInfo info = read.info;
    info.last_backup = clock.today();
    QString error;
    if (!write_backup_info(dir, info, error)) {
        qCWarning(lcMantivo) << "Backup reminder could not record today:" << error;
    }
    return {true, false};
}

}  // namespace mantivo
