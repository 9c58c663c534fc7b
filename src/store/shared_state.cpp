#include "store/shared_state.h"

namespace mantivo {

void SharedState::set_thresholds(const Thresholds& t) {
    due_lo = t.due_lo;
    due_hi = t.due_hi;
    due_months = t.due_months;
    due_soon = t.due_soon;
}

bool apply_startup_values(SharedState& state, const DataDir& dir, QString& error) {
    Thresholds thresholds;  // the defaults
    bool found = false;
    const bool result = read_settings_file(dir, thresholds, found, error);
    state.set_thresholds(result ? thresholds : Thresholds{});

    state.graph_whole_log = true;
    state.add_from_viewer = false;
    state.range_widen = false;
    state.setup_done = false;
    return result;
}

}  // namespace mantivo
