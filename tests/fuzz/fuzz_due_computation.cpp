// The due computation over any item file, any day, mileage and thresholds:
// both lists hold exactly the ticked items (items 10 to 12 by date only),
// ordered by due mileage / due date with equal keys in file order, each row
// classified; the picture is one of the ten.
#include <algorithm>
#include <cstring>
#include <limits>

#include "fuzz_support.h"
#include "status/due_computation.h"
#include "store/vehicle_files.h"

using namespace mantivo;

namespace {

// The first bytes of the input set the run; the rest is the item file.
struct RunHeader {
    qint16 day_offset;  // from 1 January 2000
    qint32 cur_mi;
    qint16 due_lo;
    qint16 due_hi;
    qint8 half_months;  // due_months in halves, to reach the rounding of halves
    qint16 due_soon;
};
constexpr size_t kHeaderSize = 2 + 4 + 2 + 2 + 1 + 2;

template <typename T>
T take(const uint8_t*& data) {
    T value;
    std::memcpy(&value, data, sizeof value);
    data += sizeof value;
    return value;
}

qint64 date_key(const ServiceItem& item) {
    const QDate due = due_date(item);
    return due.isValid() ? due.toJulianDay() : std::numeric_limits<qint64>::max();
}

bool by_mileage(const ServiceItem& item) {
    const int k = item.item_number;
    return item.ticked == 1 && ((k >= 1 && k <= 9) || (k >= 13 && k <= kItemCount));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < kHeaderSize) {
        return 0;
    }
    const uint8_t* p = data;
    RunHeader h;
    h.day_offset = take<qint16>(p);
    h.cur_mi = take<qint32>(p);
    h.due_lo = take<qint16>(p);
    h.due_hi = take<qint16>(p);
    h.half_months = take<qint8>(p);
    h.due_soon = take<qint16>(p);

    const QString file = QStringLiteral("Fuzzcar");
    fuzz::write_data_file(file, fuzz::input_bytes(p, size - kHeaderSize));
    static SharedState state;  // large tables: made once; every field used is set below
    state.svc_items.fill(ServiceItem{});
    if (!read_service_items(state, fuzz::work_dir(), file)) {
        return 0;
    }
    state.cur_mi = h.cur_mi;
    state.due_lo = h.due_lo;
    state.due_hi = h.due_hi;
    state.due_months = h.half_months / 2.0;
    state.due_soon = h.due_soon;
    const QDate today = QDate(2000, 1, 1).addDays(h.day_offset);
    SeededRandom random(static_cast<quint32>(h.cur_mi));

    const DueResult result = run_due_computation(state, today, random);

    // The lists hold the ticked items in the order a stable sort gives.
    std::vector<ServiceItem> items(state.svc_items.begin() + 1,
                                   state.svc_items.begin() + 1 + kItemCount);
    std::vector<ServiceItem> by_mi = items;
    std::stable_sort(by_mi.begin(), by_mi.end(), [](const ServiceItem& a, const ServiceItem& b) {
        return due_mileage(a) < due_mileage(b);
    });
    std::vector<ServiceItem> by_dt = items;
    std::stable_sort(by_dt.begin(), by_dt.end(), [](const ServiceItem& a, const ServiceItem& b) {
        return date_key(a) < date_key(b);
    });
    int mi_row = 0;
    for (const ServiceItem& item : by_mi) {
        if (by_mileage(item)) {
            FUZZ_CHECK(mi_row < state.mi_row_count);
            FUZZ_CHECK(state.mi_rows[mi_row] == item.item_number);
            FUZZ_CHECK(state.mi_row_due[mi_row] == due_mileage(item));
            ++mi_row;
        }
    }
    FUZZ_CHECK(mi_row == state.mi_row_count);
    int dt_row = 0;
    for (const ServiceItem& item : by_dt) {
        if (item.ticked == 1) {
            FUZZ_CHECK(dt_row < state.dt_row_count);
            FUZZ_CHECK(state.dt_rows[dt_row] == item.item_number);
            ++dt_row;
        }
    }
    FUZZ_CHECK(dt_row == state.dt_row_count);

    FUZZ_CHECK(result.mi_texts.size() == state.mi_row_count);
    FUZZ_CHECK(result.mi_classes.size() == state.mi_row_count);
    FUZZ_CHECK(result.dt_texts.size() == state.dt_row_count);
    FUZZ_CHECK(result.dt_classes.size() == state.dt_row_count);
    const DueCounts& c = result.counts;
    FUZZ_CHECK(c.due_by_mi + c.overdue_by_mi + c.soon_by_mi <= state.mi_row_count);
    FUZZ_CHECK(c.due_by_dt + c.overdue_by_dt + c.soon_by_dt <= state.dt_row_count);
    FUZZ_CHECK(result.rule == notice_rule(c));
    FUZZ_CHECK(status_picture_files().contains(result.picture));
    return 0;
}
