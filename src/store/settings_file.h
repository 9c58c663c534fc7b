#pragma once

#include <QString>

#include <optional>

#include "store/data_dir.h"
#include "store/result.h"

namespace mantivo {

// The four due thresholds of settings.dat, and their defaults.
struct Thresholds {
    double due_lo = 250;
    double due_hi = 500;
    double due_months = 1;
    qint16 due_soon = 500;

    bool operator==(const Thresholds&) const = default;
};

// Reads settings.dat. A missing file is no failure: the value is empty and the
// defaults apply. Fails when the file exists but does not hold four readable
// numbers.
Result<std::optional<Thresholds>> read_settings_file(const DataDir& dir);

// Writes the line lo,hi,1,soon followed by CR LF (the month window is always
// written as 1). The old file stays as it was when the write fails.
Result<void> write_settings_file(const DataDir& dir, double due_lo, double due_hi, double due_soon);

}  // namespace mantivo
