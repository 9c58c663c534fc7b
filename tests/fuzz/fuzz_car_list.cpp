// read_car_list over any carinfo.dat: at most 50 vehicles, every vehicle read
// is the record its slot holds, and only a file whose records all decode and
// number at most 50 reads without failure.
#include "fuzz_support.h"
#include "store/record_file.h"
#include "store/records.h"
#include "store/vehicle_files.h"

using namespace mantivo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes = fuzz::input_bytes(data, size);
    fuzz::write_data_file(kCarInfoFile, bytes);

    static SharedState state;  // large tables: made once, the vehicle list reset each run
    state.car_list.fill(CarInfo{});
    int count = -1;
    const Result<void> read = read_car_list(state, fuzz::work_dir(), count);
    const bool ok = read.ok();
    const QString error = read.error();

    const qint64 record_count = record_file::count_for_size(bytes.size());
    FUZZ_CHECK(count >= 0 && count <= kMaxVehicles && count <= record_count);
    FUZZ_CHECK(ok == error.isEmpty());
    if (ok) {
        FUZZ_CHECK(count == record_count);
    }
    for (int k = 1; k <= count; ++k) {
        const QByteArrayView slot =
            QByteArrayView(bytes)
                .sliced(qsizetype(k - 1) * kSlotSize)
                .first(qMin<qsizetype>(kSlotSize, bytes.size() - qsizetype(k - 1) * kSlotSize));
        const QByteArray again = encode_record(state.car_list[k]);
        FUZZ_CHECK(again.size() <= slot.size());
        FUZZ_CHECK(QByteArrayView(again) == slot.first(again.size()));
    }
    for (int k = count + 1; k <= kMaxVehicles; ++k) {
        FUZZ_CHECK(state.car_list[k] == CarInfo{});
    }
    return 0;
}
