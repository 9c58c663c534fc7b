#pragma once

namespace mantivo {
struct AppContext;
namespace ui {
class FormRegistry;
}

// The start-up routine: thresholds and flags, the splash for one second (or
// until midnight, when that comes first), then the vehicle selection screen.
void run_startup(AppContext& context, ui::FormRegistry& forms);

}  // namespace mantivo
