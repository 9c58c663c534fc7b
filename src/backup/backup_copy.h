#pragma once

#include <QString>
#include <QStringList>

namespace mantivo {

// The files a backup or a restore copies: the ordinary files of the folder
// (no subfolders, no hidden files, none of our own unfinished copies), sorted
// by name. Fails when the folder cannot be listed.
bool ordinary_files(const QString& folder, QStringList& names, QString& error);

// Copies every ordinary file of the data folder into the backup folder,
// replacing older copies. Every file is first copied in full to a temporary
// name beside its older copy and checked for its size; only when all are
// complete do they take their places. A failure while copying leaves every
// older copy as it was. error says what failed, for the log.
bool back_up_files(const QString& data_dir, const QString& backup_dir, QString& error);

// The sibling folder that keeps the files the last restore replaced
// (MNVDATA.before-restore beside MNVDATA).
QString before_restore_dir(const QString& data_dir);

// Copies every ordinary file of the backup folder into the data folder. All of
// them are first copied to temporary names in the data folder; then the files
// they replace are kept in before_restore_dir (which replaces the one of the
// previous restore); only then do the copies take their places. Whatever fails
// on the way, the data folder is left exactly as it was.
bool restore_files(const QString& backup_dir, const QString& data_dir, QString& error);

}  // namespace mantivo
