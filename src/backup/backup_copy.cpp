#include "backup/backup_copy.h"

#include <fcntl.h>
#include <stdio.h>

#include <cerrno>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <filesystem>
#include <system_error>

#include "store/log.h"
#include "store/record_file.h"
#include "store/store_change.h"
#include "store/store_files.h"
#include "store/writer_lock.h"

namespace mantivo {
namespace {

const QString kPartSuffix = QStringLiteral(".mnvpart");

// The temporary name of a copy: hidden, and marked as ours, so an unfinished
// copy left by a crash is never taken for a data file.
QString part_name(const QString& name) {
    return QLatin1Char('.') + name + kPartSuffix;
}

bool is_part_name(const QString& name) {
    return name.startsWith(QLatin1Char('.')) && name.endsWith(kPartSuffix);
}

QString in(const QString& folder, const QString& name) {
    return folder + QLatin1Char('/') + name;
}

std::filesystem::path fs_path(const QString& path) {
#ifdef Q_OS_WIN
    return std::filesystem::path(path.toStdWString());
#else
    return std::filesystem::path(QFile::encodeName(path).toStdString());
#endif
}

// Puts a complete file in the place of another in one step, replacing it.
bool rename_over(const QString& from, const QString& to, QString& error) {
    std::error_code code;
    std::filesystem::rename(fs_path(from), fs_path(to), code);
    if (code) {
        error = QStringLiteral("Could not rename %1 to %2: %3")
                    .arg(from, to, QString::fromStdString(code.message()));
        return false;
    }
    return true;
}

// Copies one file in full to target (itself written through a temporary file)
// and checks that the copy has the size of the original.
bool copy_file(const QString& source, const QString& target, QString& error) {
    QFile file(source);
    if (!file.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("Could not open %1: %2").arg(source, file.errorString());
        return false;
    }
    const qint64 size = file.size();
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError || bytes.size() != size) {
        error = QStringLiteral("Could not read %1: %2").arg(source, file.errorString());
        return false;
    }
    if (const Result<void> saved = save_whole_file(target, bytes); !saved) {
        error = saved.error();
        return false;
    }
    if (QFileInfo(target).size() != size) {
        error = QStringLiteral("The copy %1 of %2 is incomplete.").arg(target, source);
        QFile::remove(target);
        return false;
    }
    return true;
}

void remove_parts(const QString& folder, const QStringList& names) {
    for (const QString& name : names) {
        QFile::remove(in(folder, part_name(name)));
    }
}

// Copies every named file of from to its temporary name in to. On failure the
// copies made so far are removed again.
bool stage_copies(const QString& from, const QString& to, const QStringList& names,
                  QString& error) {
    for (qsizetype i = 0; i < names.size(); ++i) {
        if (!copy_file(in(from, names[i]), in(to, part_name(names[i])), error)) {
            remove_parts(to, names.first(i));
            return false;
        }
    }
    return true;
}

// Copies the files of the data folder that a restore will replace into a
// fresh before-restore folder, which takes the place of the old one only when
// complete.
bool keep_replaced_files(const QString& data_dir, const QStringList& names, QString& error) {
    const QString keep = before_restore_dir(data_dir);
    const QString part = keep + kPartSuffix;
    QDir(part).removeRecursively();
    if (!QDir().mkdir(part)) {
        error = QStringLiteral("Could not make the folder %1.").arg(part);
        return false;
    }
    for (const QString& name : names) {
        const QString current = in(data_dir, name);
        if (QFileInfo(current).isFile() && !copy_file(current, in(part, name), error)) {
            QDir(part).removeRecursively();
            return false;
        }
    }
    if (QFileInfo::exists(keep) && !QDir(keep).removeRecursively()) {
        error = QStringLiteral("Could not remove the folder %1.").arg(keep);
        QDir(part).removeRecursively();
        return false;
    }
    if (!QDir().rename(part, keep)) {
        error = QStringLiteral("Could not rename %1 to %2.").arg(part, keep);
        QDir(part).removeRecursively();
        return false;
    }
    return true;
}

}  // namespace

bool ordinary_files(const QString& folder, QStringList& names, QString& error) {
    const QDir dir(folder);
    const QFileInfo info(folder);
    if (!info.isDir() || !info.isReadable() || !info.isExecutable()) {
        error = QStringLiteral("Could not list the folder %1.").arg(folder);
        return false;
    }
    QStringList found;
    for (const QString& name : dir.entryList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name)) {
        if (!is_part_name(name) && !is_store_own_file(name)) {
            found.append(name);
        }
    }
    names = found;
    return true;
}

QString before_restore_dir(const QString& data_dir) {
    return QDir::cleanPath(data_dir) + QStringLiteral(".before-restore");
}

namespace {

// The backup file by file, each copy whole: for a backup folder that cannot
// be swapped as a whole (one that holds folders of the user's, or is the top
// of a disk).
bool back_up_file_by_file(const QString& data_dir, const QString& backup_dir,
                          const QStringList& names, QString& error) {
    if (!stage_copies(data_dir, backup_dir, names, error)) {
        return false;
    }
    for (qsizetype i = 0; i < names.size(); ++i) {
        if (!rename_over(in(backup_dir, part_name(names[i])), in(backup_dir, names[i]), error)) {
            // The copies already in place are complete; the rest keep their
            // older copies.
            remove_parts(backup_dir, names.sliced(i));
            return false;
        }
    }
    if (Result<void> synced = durable::sync_folder(backup_dir); !synced) {
        qCWarning(lcMantivo) << "Backup:" << synced.error();
    }
    return true;
}

// Beside the backup folder: the new backup while it is written, and the
// previous one while the new one takes its place.
QString sibling(const QString& backup_dir, const QString& suffix) {
    const QFileInfo info(QDir::cleanPath(backup_dir));
    return info.path() + QStringLiteral("/.") + info.fileName() + suffix;
}
QString new_backup_dir(const QString& backup_dir) {
    return sibling(backup_dir, QStringLiteral(".mantivo-new"));
}
QString old_backup_dir(const QString& backup_dir) {
    return sibling(backup_dir, QStringLiteral(".mantivo-old"));
}

// Removes a folder of ordinary files (a staged or a replaced backup).
void remove_backup_folder(const QString& folder) {
    if (QFileInfo::exists(folder) && !QDir(folder).removeRecursively()) {
        qCWarning(lcMantivo) << "Backup: could not remove" << folder;
    }
}

// Whether the folder holds nothing but ordinary files, so that it can be
// replaced as a whole without taking anything of the user's with it.
bool only_files(const QString& folder) {
    return QDir(folder)
        .entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System)
        .isEmpty();
}

// Swaps two folders in one step where the file system can; elsewhere the
// old one is moved aside first (settle_backup_folder puts it back after a
// crash between the two renames).
bool swap_in(const QString& staged, const QString& backup_dir, QString& error) {
    const QByteArray from = QFile::encodeName(staged);
    const QByteArray to = QFile::encodeName(backup_dir);
#ifdef RENAME_EXCHANGE
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_EXCHANGE) == 0) {
        return true;  // the staged name now holds the previous backup
    }
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) {
        error = QStringLiteral("Could not put %1 in place of %2: %3")
                    .arg(staged, backup_dir, durable::reason(errno));
        return false;
    }
#endif
    const QString old = old_backup_dir(backup_dir);
    remove_backup_folder(old);
    if (!rename_over(backup_dir, old, error)) {
        return false;
    }
    if (!rename_over(staged, backup_dir, error)) {
        QString undo_error;
        if (!rename_over(old, backup_dir, undo_error)) {
            error += QStringLiteral("; ") + undo_error;
        }
        return false;
    }
    return rename_over(old, staged, error);
}

}  // namespace

void settle_backup_folder(const QString& backup_dir) {
    // A crash between the two renames of swap_in leaves the previous backup
    // moved aside and no backup folder: it is put back.
    const QString old = old_backup_dir(backup_dir);
    if (!QFileInfo::exists(backup_dir) && QFileInfo(old).isDir()) {
        QString error;
        if (!rename_over(old, backup_dir, error)) {
            qCWarning(lcMantivo) << "Backup:" << error;
        }
    }
    remove_backup_folder(old);
    remove_backup_folder(new_backup_dir(backup_dir));
}

bool back_up_files(const QString& data_dir, const QString& backup_dir, QString& error) {
    // The data folder is read under its writer lock, so the backup is of
    // whole changes only.
    const DataDir store = DataDir::of_data_folder(data_dir);
    WriterLock lock(store);
    if (const Result<void> locked = lock.acquire(); locked.busy()) {
        error = locked.error();
        return false;
    }
    settle_backup_folder(backup_dir);
    QStringList names;
    if (!ordinary_files(data_dir, names, error)) {
        return false;
    }
    if (!QFileInfo(backup_dir).isDir()) {
        error = QStringLiteral("The backup folder %1 does not exist.").arg(backup_dir);
        return false;
    }
    // The new backup is written whole into a folder of its own beside the
    // backup folder and then takes its place: until then the previous backup
    // stays whole. Files of the previous backup that the data folder no
    // longer holds are carried over, as a file-by-file copy would keep them.
    const QString staged = new_backup_dir(backup_dir);
    QStringList kept;
    QString ignored;
    if (!only_files(backup_dir) || !ordinary_files(backup_dir, kept, ignored) ||
        !QDir().mkdir(staged)) {
        return back_up_file_by_file(data_dir, backup_dir, names, error);
    }
    const auto give_up = [&] {
        remove_backup_folder(staged);
        return false;
    };
    for (const QString& name : names) {
        if (!copy_file(in(data_dir, name), in(staged, name), error)) {
            return give_up();
        }
    }
    for (const QString& name : kept) {
        if (!names.contains(name) && !copy_file(in(backup_dir, name), in(staged, name), error)) {
            return give_up();
        }
    }
    const QString parent = QFileInfo(QDir::cleanPath(backup_dir)).path();
    if (Result<void> synced = durable::sync_folder(staged); !synced) {
        error = synced.error();
        return give_up();
    }
    if (!swap_in(staged, backup_dir, error)) {
        return give_up();
    }
    if (Result<void> synced = durable::sync_folder(parent); !synced) {
        error = synced.error();
        qCWarning(lcMantivo) << "Backup:" << error;
    }
    remove_backup_folder(staged);  // the previous backup
    return true;
}

bool restore_files(const QString& backup_dir, const QString& data_dir, QString& error) {
    QStringList names;
    if (!ordinary_files(backup_dir, names, error)) {
        return false;
    }
    if (!QFileInfo(data_dir).isDir()) {
        error = QStringLiteral("The data folder %1 does not exist.").arg(data_dir);
        return false;
    }
    if (names.isEmpty()) {
        return true;
    }
    const DataDir store = DataDir::of_data_folder(data_dir);
    WriterLock lock(store);
    if (const Result<void> locked = lock.acquire(); !locked) {
        error = locked.error();
        return false;
    }
    // Every file of the backup is read first; then they replace the data
    // folder's files in one change, whole or absent, whatever stops it.
    StoreChange change(store);
    for (const QString& name : names) {
        QFile file(in(backup_dir, name));
        if (!file.open(QIODevice::ReadOnly)) {
            error =
                QStringLiteral("Could not open %1: %2").arg(file.fileName(), file.errorString());
            return false;
        }
        QByteArray bytes = file.readAll();
        if (file.error() != QFileDevice::NoError || bytes.size() != file.size()) {
            error =
                QStringLiteral("Could not read %1: %2").arg(file.fileName(), file.errorString());
            return false;
        }
        change.replace(name, std::move(bytes));
    }
    if (!keep_replaced_files(data_dir, names, error)) {
        return false;
    }
    const Result<void> saved = change.commit();
    error = saved.error();
    return saved.ok();
}

}  // namespace mantivo
