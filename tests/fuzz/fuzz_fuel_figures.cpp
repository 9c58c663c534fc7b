// The fuel figures over any ".gas" file: they are worked out exactly when the
// file holds at most 1500 records (a last one cut short is left out); the log
// they leave is the file's entries ordered by mileage, equal mileages in file
// order; a failure changes nothing of the shared state.
#include <algorithm>

#include "fuel/fuel_figures.h"
#include "fuzz_support.h"
#include "store/record_file.h"

using namespace mantivo;

namespace {

bool same_bytes(const GasEntry& a, const GasEntry& b) {
    return encode_record(a) == encode_record(b);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes = fuzz::input_bytes(data, size);
    static SharedState state;  // large tables: made once
    state.car_file = QStringLiteral("Fuzzcar");
    fuzz::write_data_file(fuel_log_file_name(state.car_file), bytes);

    const GasEntry marker{1.0, -7, 2.0f, 3.0f};
    std::fill(state.gas_log.begin(), state.gas_log.end(), marker);
    state.gas_count = -1;
    state.avg_mpg = -2;
    state.lo_mpg = -3;
    state.hi_mpg = -4;
    const Result<FuelFigures> figures = compute_fuel_figures(state, fuzz::work_dir());

    const qint64 record_count = record_file::count_for_size(bytes.size());
    const qsizetype last_slot = bytes.size() - (record_count - 1) * kSlotSize;
    // A last record cut short (an append stopped part way) is left out; the
    // complete records before it still read.
    const bool cut_off = record_count > 0 && last_slot < kGasEntrySize;
    const bool readable = record_count <= kMaxLogEntries;
    FUZZ_CHECK(figures.ok() == readable);
    if (!figures) {
        FUZZ_CHECK(!figures.error().isEmpty());
        FUZZ_CHECK(state.gas_count == -1 && state.avg_mpg == -2 && state.lo_mpg == -3 &&
                   state.hi_mpg == -4);
        FUZZ_CHECK(std::all_of(state.gas_log.cbegin(), state.gas_log.cend(),
                               [&](const GasEntry& e) { return same_bytes(e, marker); }));
        return 0;
    }

    const int n = static_cast<int>(record_count - (cut_off ? 1 : 0));
    FUZZ_CHECK(state.gas_count == n && figures->count == n);
    std::vector<GasEntry> expected(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        FUZZ_CHECK(
            decode_record(QByteArrayView(bytes).sliced(qsizetype(i) * kSlotSize, kGasEntrySize),
                          expected[static_cast<size_t>(i)]));
    }
    std::stable_sort(expected.begin(), expected.end(),
                     [](const GasEntry& a, const GasEntry& b) { return a.mileage < b.mileage; });
    for (int i = 0; i < n; ++i) {
        FUZZ_CHECK(same_bytes(state.gas_log[static_cast<size_t>(i) + 1],
                              expected[static_cast<size_t>(i)]));
    }
    // Positions past the log are not touched.
    if (n < kMaxLogEntries) {
        FUZZ_CHECK(same_bytes(state.gas_log[static_cast<size_t>(n) + 1], marker));
    }

    const QStringList words{QStringLiteral("N/A"), QStringLiteral("FALLING"),
                            QStringLiteral("RISING "), QStringLiteral("STEADY ")};
    FUZZ_CHECK(words.contains(figures->trend.word));
    FUZZ_CHECK((n <= 8) == (figures->trend.word == QStringLiteral("N/A")));
    FUZZ_CHECK((n > 1) == (figures->current_text != QStringLiteral("N/A")));
    FUZZ_CHECK((n > 1) == (figures->low_text != QStringLiteral("N/A")));
    FUZZ_CHECK((n > 1) == (figures->high_text != QStringLiteral("N/A")));
    return 0;
}
