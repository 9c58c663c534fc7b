// decode_record over any slot: a record decodes exactly when its bytes lie in
// the slot, and what decodes encodes back to the very bytes it came from, so a
// rewrite never changes a record it did not mean to change.
#include "fuzz_support.h"
#include "store/records.h"

using namespace mantivo;

namespace {

template <typename Record>
void check_round_trip(QByteArrayView slot, qsizetype fixed_size) {
    Record record;
    const bool ok = decode_record(slot, record);
    const QByteArrayView inside = slot.first(qMin<qsizetype>(slot.size(), kSlotSize));
    if (fixed_size > 0) {
        FUZZ_CHECK(ok == (inside.size() >= fixed_size));
    }
    if (!ok) {
        return;
    }
    const QByteArray again = encode_record(record);
    FUZZ_CHECK(again.size() <= inside.size());
    FUZZ_CHECK(QByteArrayView(again) == inside.first(again.size()));
    Record twice;
    FUZZ_CHECK(decode_record(again, twice));
    FUZZ_CHECK(encode_record(twice) == again);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes = fuzz::input_bytes(data, size);
    check_round_trip<CarInfo>(bytes, 0);
    check_round_trip<ServiceItem>(bytes, kServiceItemSize);
    check_round_trip<MaintEntry>(bytes, kMaintEntrySize);
    check_round_trip<GasEntry>(bytes, kGasEntrySize);
    return 0;
}
