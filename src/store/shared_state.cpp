/*
 * Copies thresholds into SharedState and sets its start-up values.
 */
#include "store/shared_state.h"

namespace mantivo {

void SharedState::set_thresholds(const Thresholds& t) {
    due_lo = t.due_lo;
    due_hi = t.due_hi;
    due_months = t.due_months;
    due_soon = t.due_soon;
}

Result<void> apply_startup_values(SharedState& state, const DataDir& dir) {
    const Result<std::optional<Thresholds>> read = read_settings_file(dir);
    // When settings.dat is unreadable, the defaults still apply and the flags are still set before
    // the failure is returned.
    state.set_thresholds(read ? read->value_or(Thresholds{}) : Thresholds{});

    state.graph_whole_log = true;
    state.add_from_viewer = false;
    state.range_widen = false;
    state.setup_done = false;
    if (!read) {
        return read.failure();
    }
    return success();
}

}  // namespace mantivo
