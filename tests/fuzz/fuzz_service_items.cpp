// read_service_items over any item file: the 38 items are the records their
// slots hold (zero records beyond a short file's end), bytes past item 38 are
// never looked at, and a failure leaves the table as it was.
#include "fuzz_support.h"
#include "store/records.h"
#include "store/vehicle_files.h"

using namespace mantivo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes = fuzz::input_bytes(data, size);
    const QString file = QStringLiteral("Fuzzcar");
    fuzz::write_data_file(file, bytes);

    static SharedState state;  // large tables: made once
    const ServiceItem marker{99, 7, QStringLiteral("before"), 1, 2, 3, 4.0};
    state.svc_items.fill(marker);
    const Result<void> read = read_service_items(state, fuzz::work_dir(), file);

    if (!read) {
        FUZZ_CHECK(!read.error().isEmpty());
        for (const ServiceItem& item : state.svc_items) {
            FUZZ_CHECK(item == marker);
        }
        return 0;
    }
    for (int k = 1; k <= kItemCount; ++k) {
        const qsizetype offset = qsizetype(k - 1) * kSlotSize;
        if (offset >= bytes.size()) {
            FUZZ_CHECK(state.svc_items[k] == ServiceItem{});
            continue;
        }
        const QByteArrayView slot = QByteArrayView(bytes).sliced(offset).first(
            qMin<qsizetype>(kSlotSize, bytes.size() - offset));
        FUZZ_CHECK(slot.size() >= kServiceItemSize);
        FUZZ_CHECK(QByteArrayView(encode_record(state.svc_items[k])) ==
                   slot.first(kServiceItemSize));
    }
    // Positions 0, 39 and 40 are not items of the file.
    FUZZ_CHECK(state.svc_items[0] == marker);
    FUZZ_CHECK(state.svc_items[kItemCount + 1] == marker);
    return 0;
}
