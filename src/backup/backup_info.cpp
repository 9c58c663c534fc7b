/*
 * Reads and writes bkinfo.dat, a single line of four text fields, through the store's
 * TextFieldReader and checked_text_fields, and converts folder paths to and from the bytes those
 * fields keep. Paths pass through the Windows-1252 code page in both directions. write_backup_info
 * turns each path's chosen bytes into code-page text before the writer sees them. read_backup_info
 * turns field text back into bytes, and path_from_field_bytes then picks UTF-8 or the code page.
 * Reading counts the fields it got, so a caller can still show part of a broken file. The
 * remaining functions give the interval as a number, the data folder in native form, and the
 * messages for text the file cannot hold.
 */
#include "backup/backup_info.h"

#include "store/store_change.h"

#include <QDir>
#include <QFile>
#include <QStringDecoder>

#include "store/codepage.h"
#include "store/record_file.h"
#include "store/text_fields.h"
#include "store/values.h"

namespace mantivo {
namespace {

// A text fits when the round trip through the code page returns it unchanged; any character the
// round trip alters makes the whole text not fit.
bool fits_code_page(const QString& text) {
    return decode_cp1252(encode_cp1252(text)) == text;
}

// The writer and reader of the store speak Windows-1252 and keep every byte of
// it, so a path's stored bytes travel through them as the text those bytes
// spell in the code page.
QString as_field_text(const QString& path) {
    // A path stored as UTF-8 becomes here the code-page text of its UTF-8 bytes; from_field_text
    // encodes that text back to the same bytes.
    return decode_cp1252(path_field_bytes(path));
}
QString from_field_text(const QString& field) {
    return path_from_field_bytes(encode_cp1252(field));
}

}  // namespace

QByteArray path_field_bytes(const QString& path) {
    return fits_code_page(path) ? encode_cp1252(path) : path.toUtf8();
}

QString path_from_field_bytes(const QByteArray& bytes) {
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8(bytes);
    // UTF-8 wins only when it decodes cleanly and the result needs more than the code page; an
    // ASCII path decodes the same either way and falls through to the code page.
    if (!utf8.hasError() && !fits_code_page(text)) {
        return text;
    }
    return decode_cp1252(bytes);
}

BackupInfoResult read_backup_info(const DataDir& dir) {
    BackupInfoResult result;
    if (!dir.data_file_exists(kBackupInfoFile)) {
        return result;
    }
    // Every return from here on reports Unreadable, and fields_read shows how far reading got
    // before it stopped.
    result.status = BackupInfoRead::Unreadable;
    const QString path = *dir.data_file(kBackupInfoFile);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        result.error = QStringLiteral("Could not open %1: %2").arg(path, file.errorString());
        return result;
    }
    // One short line; anything beyond the first 64 KiB is not ours.
    TextFieldReader reader(file.read(64 * 1024));
    if (file.error() != QFileDevice::NoError) {
        result.error = QStringLiteral("Could not read %1: %2").arg(path, file.errorString());
        return result;
    }
    TextFieldValue value;
    if (!reader.read(value)) {
        result.error = QStringLiteral("%1 holds no backup folder.").arg(path);
        return result;
    }
    result.info.backup_dir = from_field_text(text_of(value));
    result.fields_read = 1;
    if (!reader.read(value)) {
        result.error = QStringLiteral("%1 holds no data folder.").arg(path);
        return result;
    }
    result.info.data_dir = from_field_text(text_of(value));
    result.fields_read = 2;
    if (!reader.read(value)) {
        result.error = QStringLiteral("%1 holds no date of the last backup.").arg(path);
        return result;
    }
    // A third field that is not a date still counts as read and leaves last_backup invalid;
    // backup_reminder treats that as a corrupt file.
    if (const auto* date = std::get_if<QDate>(&value)) {
        result.info.last_backup = *date;
    }
    result.fields_read = 3;
    if (!reader.read(value)) {
        result.error = QStringLiteral("%1 holds no reminder interval.").arg(path);
        return result;
    }
    result.info.interval = text_of(value);
    result.fields_read = 4;
    result.status = BackupInfoRead::Read;
    return result;
}

// The paths are converted before checking, so a refusal from checked_text_fields (a double quote
// in any field) means nothing is saved.
bool write_backup_info(const DataDir& dir, const BackupInfo& info, QString& error) {
    const Result<QByteArray> line =
        checked_text_fields({as_field_text(info.backup_dir), as_field_text(info.data_dir),
                             info.last_backup, info.interval});
    if (!line) {
        error = QStringLiteral("bkinfo.dat was not written: ") + line.error();
        return false;
    }
    const Result<void> saved = save_data_file(dir, kBackupInfoFile, *line);
    error = saved.error();
    return saved.ok();
}

double interval_days(const QString& interval) {
    return leading_number(interval);
}

QString data_dir_field(const DataDir& dir) {
    return QDir::toNativeSeparators(dir.data_dir());
}

QString unstorable_text_message() {
    return QStringLiteral(
        "The backup settings cannot hold a double quote (\"). Please type the backup folder "
        "and the number of days without one.");
}

QString unstorable_data_dir_message(const QString& data_dir) {
    return QStringLiteral(
               "The backup settings cannot be saved: the path of the data folder (%1) holds a "
               "double quote (\"). Please run Mantivo from a folder whose path has none.")
        .arg(data_dir);
}

}  // namespace mantivo
