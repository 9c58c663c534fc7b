#pragma once

#include <functional>

namespace mantivo::ui {

// Ends the program at once: no window is asked to close and nothing more runs.
// Callers return right after it, so that a test, where the end is recorded
// instead, sees the same path.
void end_program();

// Tests install a recorder; nullptr restores the real end.
void set_end_program_hook(std::function<void()> hook);

}  // namespace mantivo::ui
