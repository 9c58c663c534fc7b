#pragma once

namespace mantivo::ui {
class FormRegistry;
}

namespace mantivo {

// Fills the registry's table with every window of the program, by screen id.
// The program calls it once at start; screen tests call it for each registry.
void register_screens(ui::FormRegistry& forms);

}  // namespace mantivo
