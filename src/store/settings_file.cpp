/*
 * Reads and writes settings.dat, whose four text fields hold the due thresholds.
 * read_settings_file reads at most 64 KiB of the file and takes four fields. Each field must be a
 * number, and the fourth must pass to_int16, before the values become Thresholds; a missing file
 * gives an empty optional. write_settings_file saves the given values through save_data_file, with
 * 1 as the third value.
 */
#include "store/settings_file.h"

#include "store/store_change.h"

#include <QFile>
#include <QLocale>
#include <array>
#include <cmath>
#include <optional>

#include "store/record_file.h"
#include "store/text_fields.h"
#include "store/values.h"

namespace mantivo {
namespace {

// A field that holds a number and nothing else (blanks around it aside). Words
// or an empty field would otherwise count as 0 and make every item due.
std::optional<double> number_field(const TextFieldValue& value) {
    // A field already read as a number is taken as it is; a text field must parse whole.
    if (const auto* number = std::get_if<double>(&value)) {
        return *number;
    }
    const auto* text = std::get_if<QString>(&value);
    if (!text) {
        return std::nullopt;
    }
    bool ok = false;
    // The C locale reads a decimal point whatever the user's locale. After trimming, "", "abc" or
    // "250 mi" leave ok false, and isfinite also turns away infinity or NaN.
    const double number = QLocale::c().toDouble(text->trimmed(), &ok);
    if (!ok || !std::isfinite(number)) {
        return std::nullopt;
    }
    return number;
}

}  // namespace

Result<std::optional<Thresholds>> read_settings_file(const DataDir& dir) {
    if (!dir.data_file_exists(kSettingsFile)) {
        return std::optional<Thresholds>();
    }
    QFile file(*dir.data_file(kSettingsFile));
    if (!file.open(QIODevice::ReadOnly)) {
        return fail(
            QStringLiteral("Could not open %1: %2").arg(file.fileName(), file.errorString()));
    }
    // Only the first 64 KiB are read, which holds four numbers many times over.
    TextFieldReader reader(file.read(64 * 1024));
    QList<TextFieldValue> fields;
    if (!reader.read_fields(4, fields)) {
        return fail(QStringLiteral("settings.dat holds fewer than four values."));
    }
    std::array<double, 4> numbers{};
    for (int i = 0; i < 4; ++i) {
        const auto number = number_field(fields[i]);
        if (!number) {
            return fail(QStringLiteral("Value %1 of settings.dat is not a number.").arg(i + 1));
        }
        numbers[i] = *number;
    }
    // When to_int16 gives no value for the fourth number, the read fails as out of range.
    const auto soon = to_int16(numbers[3]);
    if (!soon) {
        return fail(QStringLiteral("The fourth value of settings.dat is out of range."));
    }
    // The third number goes into due_months as read, though writes always put 1 there.
    return std::optional<Thresholds>(Thresholds{numbers[0], numbers[1], numbers[2], *soon});
}

Result<void> write_settings_file(const DataDir& dir, double due_lo, double due_hi,
                                 double due_soon) {
    return save_data_file(dir, kSettingsFile, write_text_fields({due_lo, due_hi, 1.0, due_soon}));
}

}  // namespace mantivo
