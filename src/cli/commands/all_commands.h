#pragma once

#include "cli/commands/command.h"

namespace mantivo::cli {

// Each command as its own file describes it; registry.cpp lists them.
Command status_command();
Command remind_command();
Command export_command();
Command import_fuel_command();
Command import_command();
Command costs_command();

}  // namespace mantivo::cli
