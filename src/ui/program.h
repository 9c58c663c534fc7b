#pragma once

#include <functional>

namespace mantivo::ui {

// Ends the program at once: no window is asked to close and nothing more runs.
// Callers return right after it, so that a test, where the end is recorded
// instead, sees the same path.
void end_program();

// Tests install a recorder; nullptr restores the real end.
void set_end_program_hook(std::function<void()> hook);
// What end_program() does before the process goes (the program closes its
// store); the same runs after the event loop ends.
void set_before_end(std::function<void()> work);

// Sets the program's text layout, once the application exists: text in
// scripts that need no shaping (Latin and the like) is laid out glyph by glyph
// without OpenType shaping. The windows show many short texts, and shaping
// each one is a large part of the time a window takes to open. What goes is
// ligatures and the kerning of OpenType tables (a font's classic kerning
// table still applies); scripts that need shaping keep it.
void use_quick_text_layout();

// Sets the program's style, once the application exists and before any
// window is made: the platform's style, with scroll bars drawn in bands (see
// BandedStyle).
void use_program_style();

}  // namespace mantivo::ui
