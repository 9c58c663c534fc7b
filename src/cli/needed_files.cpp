#include "cli/needed_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "store/records.h"

namespace mantivo::cli {

bool is_present(const QString& path) {
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

Result<void> check_data_folder(const QString& folder) {
    const QFileInfo info(folder);
    // Listing needs read permission, opening the files in it search
    // permission; without either every file would look missing.
    if (!info.isReadable() || !info.isExecutable()) {
        return fail(QStringLiteral("the data folder %1 cannot be read (no permission to list it or "
                                   "to open its files).")
                        .arg(QDir::toNativeSeparators(folder)));
    }
    return success();
}

Result<void> check_needed_file(const QString& path, int record_size) {
    const QString name = QDir::toNativeSeparators(path);
    if (!is_present(path)) {
        return fail(QStringLiteral("%1 is missing.").arg(name));
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return fail(QStringLiteral("%1 cannot be read: %2.").arg(name, file.errorString()));
    }
    const qint64 size = file.size();
    if (record_size <= 0 || size == 0) {
        return success();
    }
    // The last slot's bytes: a record file ends right after its last record,
    // or with that slot filled out to its full size.
    const qint64 records = (size + kSlotSize - 1) / kSlotSize;
    const qint64 last_bytes = size - (records - 1) * kSlotSize;
    if (last_bytes < record_size) {
        return fail(
            QStringLiteral("%1 ends in a cut-off record: record %2 holds %3 of its %4 bytes.")
                .arg(name)
                .arg(records)
                .arg(last_bytes)
                .arg(record_size));
    }
    return success();
}

}  // namespace mantivo::cli
