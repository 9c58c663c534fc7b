#pragma once

#include <QString>

namespace mantivo {

// The rules a backup folder is held to. On Windows they speak of drive letters;
// on Linux of absolute paths and the folders where removable disks are
// mounted. Both sets are plain functions of their arguments (the home folder
// among them), so each is tested on any system.
enum class PathRules { Linux, Windows };

// The rules of the system the program runs on.
PathRules native_path_rules();

// The backup folder offered at first: "A:\MNVBACKUP" on Windows,
// <home>/MNVBACKUP on Linux.
QString default_backup_dir(PathRules rules, const QString& home);

// A path shown as an example in a message: the folder on drive A: on Windows,
// in the home folder on Linux.
QString example_path(PathRules rules, const QString& home, const QString& folder);

// True when the folder is taken to lie on a removable disk, so the user is
// asked to insert it: on Windows any drive but C; on Linux a path under
// /media, /run/media or /mnt.
bool asks_for_disk(PathRules rules, const QString& path);

// True for a complete path: with a drive letter and colon on Windows, an
// absolute path on Linux.
bool is_complete_path(PathRules rules, const QString& path);

// True when the place the folder is made in can be reached: the root of its
// drive on Windows; on Linux its parent folder, which must exist and be
// enterable (it is gone when a USB disk is unplugged). Only the last folder of
// a path is ever created.
bool backup_drive_reachable(PathRules rules, const QString& path);

// True for an existing folder that can be entered.
bool can_enter_folder(const QString& path);

}  // namespace mantivo
