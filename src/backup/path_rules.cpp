/*
 * Implements the backup-folder rules as plain functions of the rule set and the strings passed in,
 * so either set can run on any system; only can_enter_folder and backup_drive_reachable look at
 * the file system. The Windows rules look only at a path's first characters (drive letter, colon),
 * while the Linux rules clean the path first and compare whole steps with the mount roots.
 */
#include "backup/path_rules.h"

#include <QDir>
#include <QFileInfo>

namespace mantivo {
namespace {

// A path as Linux reads it: forward slashes, no "." or ".." steps, no
// trailing slash.
QString clean(const QString& path) {
    return QDir::cleanPath(path);
}

bool is_under(const QString& cleaned, const QString& root) {
    // A whole step must match: "/media/usb" lies under "/media", but "/mediafoo" does not, because
    // a slash must follow the root.
    return cleaned == root || cleaned.startsWith(root + QLatin1Char('/'));
}

}  // namespace

PathRules native_path_rules() {
#ifdef Q_OS_WIN
    return PathRules::Windows;
#else
    return PathRules::Linux;
#endif
}

QString default_backup_dir(PathRules rules, const QString& home) {
    return example_path(rules, home, QStringLiteral("MNVBACKUP"));
}

QString example_path(PathRules rules, const QString& home, const QString& folder) {
    if (rules == PathRules::Windows) {
        return QStringLiteral("A:\\") + folder;
    }
    return clean(home) + QLatin1Char('/') + folder;
}

bool asks_for_disk(PathRules rules, const QString& path) {
    if (rules == PathRules::Windows) {
        // Any path not starting with C or c asks for a disk, relative or empty ones included:
        // "D:\X" gives true, "c:\X" false.
        return !path.startsWith(QLatin1Char('C'), Qt::CaseInsensitive);
    }
    // A relative Linux path never asks for a disk.
    if (!path.startsWith(QLatin1Char('/'))) {
        return false;
    }
    const QString cleaned = clean(path);
    return is_under(cleaned, QStringLiteral("/media")) ||
           is_under(cleaned, QStringLiteral("/run/media")) ||
           is_under(cleaned, QStringLiteral("/mnt"));
}

bool is_complete_path(PathRules rules, const QString& path) {
    if (rules == PathRules::Windows) {
        return path.size() >= 2 && path[1] == QLatin1Char(':');
    }
    return path.startsWith(QLatin1Char('/'));
}

bool backup_drive_reachable(PathRules rules, const QString& path) {
    if (rules == PathRules::Windows) {
        // "E:\Backup" checks "E:\"; a path shorter than two characters is never reachable.
        return path.size() >= 2 && can_enter_folder(path.left(2) + QStringLiteral("\\"));
    }
    if (!path.startsWith(QLatin1Char('/'))) {
        return false;
    }
    // Checks the parent of the cleaned path: "/media/usb/MNVBACKUP/" becomes
    // "/media/usb/MNVBACKUP", so "/media/usb" must exist and be enterable.
    return can_enter_folder(QFileInfo(clean(path)).path());
}

bool can_enter_folder(const QString& path) {
    if (path.isEmpty()) {
        return false;
    }
    const QFileInfo info(path);
    // For a folder, the executable bit is what lets it be entered.
    return info.isDir() && info.isExecutable();
}

}  // namespace mantivo
