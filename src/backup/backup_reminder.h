#pragma once

#include "store/clock.h"
#include "store/data_dir.h"

namespace mantivo {

struct ReminderResult {
    // A backup is due: the backup window is to be shown.
    bool due = false;
    // bkinfo.dat could not be read and was deleted; the caller tells the user.
    bool corrupt = false;
};

// The backup reminder at exit. Without bkinfo.dat a backup is due. Otherwise
// it is due when the reminder is on (an interval above 0 days) and the last
// backup lies at least that many days away from today, before or after; the
// file then records today as the day of the last backup, whether or not a
// backup follows. A file that cannot be read, or whose third field is not a
// date, is deleted, and a backup is due.
ReminderResult backup_reminder(const DataDir& dir, const Clock& clock);

inline QString corrupt_backup_info_message() {
    return QStringLiteral("Error: Backup info file is corrupt or unreadable. Making new file.");
}

}  // namespace mantivo
