// The text-field reader over any bytes, and bkinfo.dat read through it: every
// read moves on, so reading ends; fields written back by the writer read back
// as the same values (for texts without a double quote, which the line format
// cannot hold); and bkinfo.dat written from what was read reads back the same.
#include "backup/backup_info.h"
#include "fuzz_support.h"
#include "store/text_fields.h"

using namespace mantivo;

namespace {

bool holds_quote(const TextFieldValue& value) {
    const auto* text = std::get_if<QString>(&value);
    return text && text->contains(QLatin1Char('"'));
}

void check_reader(const QByteArray& bytes) {
    TextFieldReader reader(bytes);
    QList<TextFieldValue> values;
    TextFieldValue value;
    while (reader.read(value)) {
        values.append(value);
        // Each field takes at least one byte, or the line end after a comma.
        FUZZ_CHECK(values.size() <= bytes.size() + 1);
        (void)text_of(value);
        (void)number_of(value);
    }
    FUZZ_CHECK(reader.at_end());

    if (values.isEmpty() || std::any_of(values.cbegin(), values.cend(), holds_quote)) {
        return;
    }
    TextFieldReader again(write_text_fields(values));
    QList<TextFieldValue> read_back;
    FUZZ_CHECK(again.read_fields(values.size(), read_back));
    FUZZ_CHECK(read_back == values);
    FUZZ_CHECK(!again.read(value));
}

void check_backup_info(const QByteArray& bytes) {
    fuzz::write_data_file(kBackupInfoFile, bytes);
    const BackupInfoResult result = read_backup_info(fuzz::work_dir());
    FUZZ_CHECK(result.status != BackupInfoRead::Missing);
    FUZZ_CHECK((result.status == BackupInfoRead::Read) == (result.fields_read == 4));
    FUZZ_CHECK(result.status == BackupInfoRead::Read || !result.error.isEmpty());
    if (result.status != BackupInfoRead::Read) {
        return;
    }
    const BackupInfo& info = result.info;
    (void)interval_days(info.interval);
    if (info.backup_dir.contains(QLatin1Char('"')) || info.data_dir.contains(QLatin1Char('"')) ||
        info.interval.contains(QLatin1Char('"'))) {
        return;
    }
    QString error;
    FUZZ_CHECK(write_backup_info(fuzz::work_dir(), info, error));
    const BackupInfoResult again = read_backup_info(fuzz::work_dir());
    FUZZ_CHECK(again.status == BackupInfoRead::Read);
    FUZZ_CHECK(again.info.backup_dir == info.backup_dir);
    FUZZ_CHECK(again.info.data_dir == info.data_dir);
    FUZZ_CHECK(again.info.last_backup == info.last_backup);
    FUZZ_CHECK(again.info.interval == info.interval);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes = fuzz::input_bytes(data, size);
    check_reader(bytes);
    check_backup_info(bytes);
    return 0;
}
