#pragma once

#include <QString>
#include <QStringList>

namespace mantivo {

// The files a backup or a restore copies: the ordinary files of the folder
// (no subfolders, no hidden files, none of our own unfinished copies), sorted
// by name. Fails when the folder cannot be listed.
bool ordinary_files(const QString& folder, QStringList& names, QString& error);

// Copies every ordinary file of the data folder into the backup folder,
// replacing older copies (files of the previous backup that the data folder
// no longer holds stay). The new backup is written whole, synced, into a
// folder beside the backup folder, which then takes the backup folder's place
// in one rename: until then the previous backup stays whole, whatever stops
// the program. A backup folder that holds folders of its own (or cannot be
// renamed) gets its files replaced one by one instead, each whole. error
// says what failed, for the log.
bool back_up_files(const QString& data_dir, const QString& backup_dir, QString& error);

// The sibling folder that keeps the files the last restore replaced
// (MNVDATA.before-restore beside MNVDATA).
QString before_restore_dir(const QString& data_dir);

// Settles what a backup stopped between its two renames left beside the
// backup folder: the previous backup is put back in place, and staged or
// replaced copies are removed.
void settle_backup_folder(const QString& backup_dir);

// Copies every ordinary file of the backup folder into the data folder. The
// files they replace are first kept in before_restore_dir (which replaces the
// one of the previous restore); then the copies replace them in one change of
// the store, whole or absent: whatever fails or stops the program on the
// way, the data folder holds either every file of the backup or none.
bool restore_files(const QString& backup_dir, const QString& data_dir, QString& error);

}  // namespace mantivo
