// read_maint_log over any ".log" file: it reads exactly when the file holds at
// most 1500 records; a last slot too short for an entry is left out; each
// entry read is the record its slot holds.
#include "fuzz_support.h"
#include "store/maint_log_file.h"
#include "store/record_file.h"
#include "store/records.h"

using namespace mantivo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes = fuzz::input_bytes(data, size);
    const QString car = QStringLiteral("Fuzzcar");
    fuzz::write_data_file(maintenance_log_file_name(car), bytes);

    const Result<QList<MaintEntry>> read = read_maint_log(fuzz::work_dir(), car);
    const bool ok = read.ok();

    const qint64 record_count = record_file::count_for_size(bytes.size());
    const qsizetype last_slot = bytes.size() - (record_count - 1) * kSlotSize;
    // A last record cut short (an append stopped part way) is left out; the
    // complete records before it still read.
    const bool cut_off = record_count > 0 && last_slot < kMaintEntrySize;
    const bool readable = record_count <= kMaxLogEntries;
    FUZZ_CHECK(ok == readable);
    if (!ok) {
        FUZZ_CHECK(!read.error().isEmpty());
        return 0;
    }
    const QList<MaintEntry>& entries = *read;
    FUZZ_CHECK(entries.size() == record_count - (cut_off ? 1 : 0));
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const QByteArray again = encode_record(entries[i]);
        FUZZ_CHECK(QByteArrayView(again) ==
                   QByteArrayView(bytes).sliced(i * kSlotSize, kMaintEntrySize));
    }
    return 0;
}
