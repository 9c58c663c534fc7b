/*
 * Builds the command list once, as a function-local static, on the first call to commands().
 * find_command searches it by exact name and returns a pointer into that static list, or nullptr.
 */
#include "cli/commands/registry.h"

#include "cli/commands/all_commands.h"

namespace mantivo::cli {

const QList<Command>& commands() {
    static const QList<Command> all = {
        status_command(),      remind_command(), export_command(),
        import_fuel_command(), import_command(), costs_command(),
    };
    return all;
}

const Command* find_command(const QString& name) {
    for (const Command& command : commands()) {
        if (command.name == name) {
            return &command;
        }
    }
    return nullptr;
}

}  // namespace mantivo::cli
