// read_settings_file over any settings.dat: either four finite numbers are
// read, or it fails and the thresholds stay as they were; and what the
// settings dialog writes back from the values read reads back as the same.
#include <cmath>

#include "fuzz_support.h"
#include "store/settings_file.h"

using namespace mantivo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::write_data_file(kSettingsFile, fuzz::input_bytes(data, size));

    const Thresholds marker{-1, -2, -3, -4};
    Thresholds read = marker;
    bool found = false;
    QString error;
    const bool ok = read_settings_file(fuzz::work_dir(), read, found, error);

    FUZZ_CHECK(found);
    if (!ok) {
        FUZZ_CHECK(!error.isEmpty());
        FUZZ_CHECK(read == marker);
        return 0;
    }
    FUZZ_CHECK(std::isfinite(read.due_lo) && std::isfinite(read.due_hi) &&
               std::isfinite(read.due_months));

    FUZZ_CHECK(
        write_settings_file(fuzz::work_dir(), read.due_lo, read.due_hi, read.due_soon, error));
    Thresholds again;
    FUZZ_CHECK(read_settings_file(fuzz::work_dir(), again, found, error));
    FUZZ_CHECK(found);
    FUZZ_CHECK(again == (Thresholds{read.due_lo, read.due_hi, 1, read.due_soon}));
    return 0;
}
