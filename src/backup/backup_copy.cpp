#include "backup/backup_copy.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <filesystem>
#include <system_error>

#include "store/record_file.h"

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
    if (!save_whole_file(target, bytes, error)) {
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
        if (!is_part_name(name)) {
            found.append(name);
        }
    }
    names = found;
    return true;
}

QString before_restore_dir(const QString& data_dir) {
    return QDir::cleanPath(data_dir) + QStringLiteral(".before-restore");
}

bool back_up_files(const QString& data_dir, const QString& backup_dir, QString& error) {
    QStringList names;
    if (!ordinary_files(data_dir, names, error) ||
        !stage_copies(data_dir, backup_dir, names, error)) {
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
    if (!stage_copies(backup_dir, data_dir, names, error)) {
        return false;
    }
    if (!keep_replaced_files(data_dir, names, error)) {
        remove_parts(data_dir, names);
        return false;
    }
    const QString keep = before_restore_dir(data_dir);
    for (qsizetype i = 0; i < names.size(); ++i) {
        if (rename_over(in(data_dir, part_name(names[i])), in(data_dir, names[i]), error)) {
            continue;
        }
        // Put back what was there before the files already replaced.
        remove_parts(data_dir, names.sliced(i));
        for (const QString& name : names.first(i)) {
            const QString kept = in(keep, name);
            QString undo_error;
            const bool undone = QFileInfo(kept).isFile()
                                    ? copy_file(kept, in(data_dir, name), undo_error)
                                    : QFile::remove(in(data_dir, name));
            if (!undone) {
                error +=
                    QStringLiteral(" Could not undo the restore of %1. %2").arg(name, undo_error);
            }
        }
        return false;
    }
    return true;
}

}  // namespace mantivo
