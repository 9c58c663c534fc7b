#include "store/settings_file.h"

#include <QFile>
#include <QSaveFile>

#include "store/text_fields.h"
#include "store/values.h"

namespace mantivo {

SettingsRead read_settings_file(const DataDir& dir, Thresholds& out, QString& error) {
    if (!dir.data_file_exists(kSettingsFile)) {
        return SettingsRead::Missing;
    }
    QFile file(*dir.data_file(kSettingsFile));
    if (!file.open(QIODevice::ReadOnly)) {
        error = file.errorString();
        return SettingsRead::Unreadable;
    }
    TextFieldReader reader(file.read(64 * 1024));
    QList<TextFieldValue> fields;
    if (!reader.read_fields(4, fields)) {
        error = QStringLiteral("settings.dat holds fewer than four values.");
        return SettingsRead::Unreadable;
    }
    const auto soon = to_int16(number_of(fields[3]));
    if (!soon) {
        error = QStringLiteral("The fourth value of settings.dat is out of range.");
        return SettingsRead::Unreadable;
    }
    out = Thresholds{number_of(fields[0]), number_of(fields[1]), number_of(fields[2]), *soon};
    return SettingsRead::Read;
}

bool write_settings_file(const DataDir& dir, double due_lo, double due_hi, double due_soon,
                         QString& error) {
    QSaveFile file(*dir.data_file(kSettingsFile));
    const QByteArray line = write_text_fields({due_lo, due_hi, 1.0, due_soon});
    if (!file.open(QIODevice::WriteOnly) || file.write(line) != line.size() || !file.commit()) {
        error = file.errorString();
        return false;
    }
    return true;
}

}  // namespace mantivo
