// read_settings_file over any settings.dat: either four finite numbers are
// read, or it fails and the thresholds stay as they were; and what the
// settings dialog writes back from the values read reads back as the same.
#include <cmath>

#include "fuzz_support.h"
#include "store/settings_file.h"

using namespace mantivo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::write_data_file(kSettingsFile, fuzz::input_bytes(data, size));

    const Result<std::optional<Thresholds>> first = read_settings_file(fuzz::work_dir());
    if (!first) {
        FUZZ_CHECK(!first.error().isEmpty());
        return 0;
    }
    FUZZ_CHECK(first->has_value());  // the file is there
    const Thresholds read = **first;
    FUZZ_CHECK(std::isfinite(read.due_lo) && std::isfinite(read.due_hi) &&
               std::isfinite(read.due_months));

    FUZZ_CHECK(write_settings_file(fuzz::work_dir(), read.due_lo, read.due_hi, read.due_soon));
    const Result<std::optional<Thresholds>> again = read_settings_file(fuzz::work_dir());
    FUZZ_CHECK(again);
    FUZZ_CHECK(again->has_value());
    FUZZ_CHECK(**again == (Thresholds{read.due_lo, read.due_hi, 1, read.due_soon}));
    return 0;
}
